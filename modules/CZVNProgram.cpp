/*
 * Builds the chains, chain contents and optional MIDI routes from a program configuration, and
 * runs audio through the chains in Process. Configure first checks the program against the
 * driver's channel counts and builds the parts once; it then publishes the chains through the
 * atomic running_, which Process reads on any thread. SetConfiguration pushes each part's
 * configuration again, Save writes the program, and Open reads a file into a scratch program
 * before copying it into the live one. The MIDI-routes factory is one process-wide function
 * guarded by a mutex.
 */
#include "CZVNProgram.h"

#include "CZVNASIOCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainContents.h"
#include "CZVNHostController.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChains.h"
#include "CZVNChainsCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNEventVocabulary.h"
#include "ZVNProgramCheck.h"
#include "ZVNTextUtil.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr const char* kAsioHostName = "<dict><key>ASIO Host Configuration</key></dict>";

std::mutex g_factoryMutex;
// A function-local static, built on first use; g_factoryMutex guards every read and write.
CZVNProgram::MIDIRoutesFactory& Factory()
{
    static CZVNProgram::MIDIRoutesFactory factory;
    return factory;
}

} // namespace

void CZVNProgram::SetMIDIRoutesFactory(MIDIRoutesFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // Only programs configured afterwards use the new factory, since Configure copies it when it
    // builds the parts.
    Factory() = std::move(factory);
}

CZVNProgram::CZVNProgram(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kProgramEvent});
}

CZVNProgram::~CZVNProgram()
{
    UnregisterFromController();
    running_.store(nullptr);
}

int32_t CZVNProgram::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // Without a configuration the base is still told, and the answer is 1.
    if (!configuration) {
        CZVNModule::Configure(nullptr);
        return 1;
    }
    const int32_t result = CZVNModule::Configure(configuration);
    programConfiguration_ = std::dynamic_pointer_cast<CZVNProgramCfg>(configuration);
    // Parts are built only once; later calls keep them and answer the base result.
    if (result != 0 || configured_)
        return result;
    if (programConfiguration_) {
        // A silent program is refused rather than run as if all were well.
        const std::string problem = WhyCannotSound(*programConfiguration_);
        if (!problem.empty()) {
            // Posted only when the problem text changes, so repeated attempts with the same
            // problem post once.
            if (problem != lastError_)
                PostErrorToGui("The program cannot sound: " + problem + ".");
            lastError_ = problem;
            return 1;
        }
    }
    lastError_.clear();
    // Gives each part null when there is no program configuration.
    const auto part = [this](auto get) -> std::shared_ptr<IZVNConfiguration> {
        return programConfiguration_ ? get(*programConfiguration_) : nullptr;
    };
    chains_ = std::make_shared<CZVNChains>(GetController(), kChainConfigsName);
    chainContents_ = std::make_shared<CZVNChainContents>(GetController(), kChainContentsName);
    chainContents_->Configure(part([](CZVNProgramCfg& c) { return c.GetChainContents(); }));
    chains_->Configure(part([](CZVNProgramCfg& c) { return c.GetChainConfigs(); }));
    // Copied under the lock and called outside it, so the factory never runs while holding the
    // mutex.
    MIDIRoutesFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = Factory();
    }
    if (factory) {
        midiRoutes_ = factory(GetController(), kMIDIRoutesName);
        if (midiRoutes_)
            midiRoutes_->Configure(part([](CZVNProgramCfg& c) { return c.GetMIDIRoutes(); }));
    }
    configured_ = true;
    // Published last with release, so Process on another thread sees the chains only once they are
    // configured.
    running_.store(chains_.get(), std::memory_order_release);
    return result;
}

void CZVNProgram::SetConfiguration(std::shared_ptr<IZVNConfiguration>)
{
    if (!programConfiguration_)
        return;
    // Retries a Configure that was refused earlier and returns if it still fails. The argument is
    // ignored; the configuration Configure kept is used.
    if (!configured_) {
        Configure(programConfiguration_);
        if (!configured_)
            return;
    }
    if (chainContents_)
        chainContents_->SetConfiguration(programConfiguration_->GetChainContents());
    if (chains_)
        chains_->SetConfiguration(programConfiguration_->GetChainConfigs());
    if (midiRoutes_)
        midiRoutes_->SetConfiguration(programConfiguration_->GetMIDIRoutes());
}

void CZVNProgram::Process(const CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept
{
    // Cleared first, so with no chains published the output is silence.
    output.Clear();
    if (CZVNChains* chains = running_.load(std::memory_order_acquire))
        chains->Process(input, output);
}

std::string CZVNProgram::WhyCannotSound(const CZVNProgramCfg& program) const
{
    // Both counts stay 0 without a controller, a driver configuration or its audio properties.
    int32_t inputs = 0;
    int32_t outputs = 0;
    if (const auto controller = GetController())
        if (auto asio = std::dynamic_pointer_cast<CZVNASIOCfg>(controller->GetConfiguration(kAsioHostName));
            asio && asio->GetAudioProperties()) {
            inputs = int32_t(asio->GetAudioProperties()->GetInputChannels().size());
            outputs = int32_t(asio->GetAudioProperties()->GetOutputChannels().size());
        }
    return ZVNWhyProgramCannotSound(program, inputs, outputs);
}

std::shared_ptr<CZVNChainContent> CZVNProgram::GetChainContent(int32_t contentId)
{
    return chainContents_ ? chainContents_->GetContent(contentId) : nullptr;
}

void CZVNProgram::Save(const std::string& path)
{
    if (path.empty() || !programConfiguration_)
        return;
    const std::string folder = ExtractFolder(path);
    std::error_code error;
    // Folder creation errors are absorbed by the error_code; only a failed write is reported.
    if (!folder.empty() && !std::filesystem::exists(folder, error))
        std::filesystem::create_directories(folder, error);
    if (programConfiguration_->GetDictionary()->SerializeToFile(path) != 0)
        PostErrorToGui("Can't save program: " + path + "!");
}

void CZVNProgram::Open(const std::string& path)
{
    if (path.empty())
        return;
    // Read into a scratch program, so that a file that fails leaves the live
    // one untouched; a file without "Chain Configs" and "Chain Contents" is
    // some other property list, not a program.
    auto scratch = std::make_shared<CZVNProgramCfg>();
    // Cleared so that after reading, a null part means the file lacked it.
    scratch->SetChainConfigs(nullptr);
    scratch->SetChainContents(nullptr);
    std::string reason;
    if (scratch->GetDictionary()->DeserializeFromFile(path) != 0)
        reason = scratch->GetDictionary()->GetLastError();
    else if (!scratch->GetChainConfigs() && !scratch->GetChainContents())
        reason = "The file holds no program.";
    else if (const std::string problem = WhyCannotSound(*scratch); !problem.empty())
        reason = "The program cannot sound: " + problem + ".";
    // Cleared on success, so lastError_ describes only the latest open.
    lastError_ = reason;
    // Also refused when there is no live configuration to copy into.
    if (!reason.empty() || !programConfiguration_) {
        PostErrorToGui("Can't open program: " + path + "!" + (reason.empty() ? "" : "\n" + reason));
        return;
    }
    if (!scratch->GetChainConfigs())
        scratch->SetChainConfigs(std::make_shared<CZVNChainsCfg>());
    if (!scratch->GetChainContents())
        scratch->SetChainContents(std::make_shared<CZVNChainContentsCfg>());
    *programConfiguration_ = *scratch;
    SetConfiguration(programConfiguration_);
    SendConfigMessage(GetName(), CZVNConfigMessage::kLoad, programConfiguration_);
}
