/*
 * Supplies the key address of each engine module and the default factory that builds the real
 * modules from a ZVNEngineModuleContext. Default fills all eight makers and picks the safe-mode
 * plug-in host when the context asks for it. It also sets two audio hooks, which act only when the
 * module given is the ASIO interface, and audioProgram, which wraps the program module in
 * ProgramBlock for the audio module to run each block. Calling Default also installs, as a static
 * on CZVNProgram, the factory the program uses for its MIDI routes modules.
 */
#include "ZVNEngineModuleFactory.h"

#include "CZVNASIOCfg.h"
#include "CZVNApplicationState.h"
#include "CZVNAsioInterface.h"
#include "CZVNHostPreferences.h"
#include "CZVNMIDIInterface.h"
#include "CZVNMIDIRoutes.h"
#include "CZVNNetworkModule.h"
#include "CZVNOfflineProcessor.h"
#include "CZVNProgram.h"
#include "CZVNSafeModeVSTHost.h"
#include "CZVNTrackingTool.h"
#include "CZVNVSTHost.h"
#include "IZVNAudioProgram.h"
#include "ZVNTextUtil.h"

namespace {

// The audio module's view of the current program; holding the program keeps
// it alive for as long as the audio module may still run it.
class ProgramBlock final : public IZVNAudioProgram {
public:
    // Takes shared ownership of the program module; audioProgram passes the result of its cast
    // here.
    explicit ProgramBlock(std::shared_ptr<CZVNProgram> program) : program_(std::move(program)) { }
    void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept override
    {
        // Forwards both buses unchanged to the program module.
        program_->Process(input, output);
    }

private:
    std::shared_ptr<CZVNProgram> program_;
};

} // namespace

const char* ZVNEngineModuleKeyAddress(ZVNEngineModule module)
{
    switch (module) {
    case ZVNEngineModule::VSTHost:
        return "<dict><key>VST Host Configuration</key></dict>";
    case ZVNEngineModule::TrackingTool:
        return "<dict><key>Tracking Tool Configuration</key></dict>";
    case ZVNEngineModule::MIDIInterface:
        return "<dict><key>MIDI Interface Configuration</key></dict>";
    case ZVNEngineModule::AudioInterface:
        return "<dict><key>ASIO Host Configuration</key></dict>";
    case ZVNEngineModule::Program:
        return "<dict><key>Current Program</key></dict>";
    case ZVNEngineModule::OfflineProcessor:
        return "<dict><key>Offline Processor</key></dict>";
    case ZVNEngineModule::Network:
        return "<dict><key>Network Configuration</key></dict>";
    case ZVNEngineModule::ApplicationState:
        return "<dict><key>Application Specific State</key></dict>";
    }
    // Reached only for a value outside the enumerators, which gets an empty address.
    return "";
}

ZVNEngineModuleFactory ZVNEngineModuleFactory::Default()
{
    // Starts with empty makers and hooks; every slot is filled below.
    ZVNEngineModuleFactory factory;
    factory[ZVNEngineModule::VSTHost] = [](const ZVNEngineModuleContext& c) -> std::shared_ptr<CZVNModule> {
        // Safe mode swaps in the safe-mode host, which gets the same controller and address.
        if (c.safeMode)
            return std::make_shared<CZVNSafeModeVSTHost>(c.controller, c.keyAddress);
        return std::make_shared<CZVNVSTHost>(c.controller, c.keyAddress);
    };
    factory[ZVNEngineModule::AudioInterface] = [](const ZVNEngineModuleContext& c) {
        // The audio module is the only one given the preferences module, from which it reads the
        // current program.
        return std::make_shared<CZVNAsioInterface>(c.preferences, c.controller, c.keyAddress);
    };
    factory.refreshDriverList = [](CZVNModule& audio, const std::shared_ptr<CZVNASIOCfg>& configuration) {
        // Any other module, such as a test fake, is left untouched.
        if (auto* asio = dynamic_cast<CZVNAsioInterface*>(&audio))
            asio->RefreshDriverList(configuration, true);
    };
    factory.stopAudio = [](CZVNModule& audio) {
        if (auto* asio = dynamic_cast<CZVNAsioInterface*>(&audio)) {
            // The driver is stopped before it is exited.
            asio->StopDriver();
            asio->ExitDriver();
        }
    };
    factory[ZVNEngineModule::Program] = [](const ZVNEngineModuleContext& c) {
        return std::make_shared<CZVNProgram>(c.controller, c.keyAddress);
    };
    factory.audioProgram = [](const std::shared_ptr<CZVNModule>& module) -> std::shared_ptr<IZVNAudioProgram> {
        auto program = std::dynamic_pointer_cast<CZVNProgram>(module);
        // Answers null when the module is not a CZVNProgram, so no audio program is made.
        if (!program)
            return nullptr;
        return std::make_shared<ProgramBlock>(std::move(program));
    };
    factory[ZVNEngineModule::OfflineProcessor] = [](const ZVNEngineModuleContext& c) {
        return std::make_shared<CZVNOfflineProcessor>(c.controller, c.keyAddress);
    };
    factory[ZVNEngineModule::TrackingTool] = [](const ZVNEngineModuleContext& c) {
        return std::make_shared<CZVNTrackingTool>(c.controller, c.keyAddress);
    };
    factory[ZVNEngineModule::MIDIInterface] = [](const ZVNEngineModuleContext& c) {
        return std::make_shared<CZVNMIDIInterface>(c.controller, c.keyAddress);
    };
    // The current program builds its MIDI routes modules through this.
    CZVNProgram::SetMIDIRoutesFactory([](std::shared_ptr<CZVNHostController> controller, const std::string& name) {
        // Each MIDI routes module gets the program's controller and its own name.
        return std::make_shared<CZVNMIDIRoutes>(std::move(controller), name);
    });
    factory[ZVNEngineModule::Network] = [](const ZVNEngineModuleContext& c) {
        auto network = std::make_shared<CZVNNetworkModule>(c.controller, c.keyAddress);
        // The library is taken from the application's own folder only.
        network->SetLibraryFolder(ExtractFolder(c.applicationPath));
        // Safe mode is passed on so the module loads no outside library, as the context's flag
        // requires.
        network->SetSafeMode(c.safeMode);
        return network;
    };
    factory[ZVNEngineModule::ApplicationState] = [](const ZVNEngineModuleContext& c) {
        return std::make_shared<CZVNApplicationState>(c.controller, c.keyAddress);
    };
    return factory;
}
