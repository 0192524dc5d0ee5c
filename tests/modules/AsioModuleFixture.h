#pragma once
// The audio module on a real engine broker with a recording GUI side, a
// site that hands out the module and the current program, the application's
// default program with a test gain unit in place of the hosted plug-in, and
// Qt's event loop.
#include "CZVNASIOCfg.h"
#include "CZVNAsioInterface.h"
#include "CZVNAudioBus.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "IZVNAsioModuleSite.h"
#include "IZVNAudioProgram.h"
#include "CZVNChainContent.h"
#include "CZVNChainContents.h"
#include "CZVNProgram.h"
#include "GraphFakes.h"
#include "MessagingFakes.h"
#include "asio/AsioDriverCalls.h"
#include "asio/AsioNullDriver.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kgtest {

inline QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "asio_module_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

/** Runs Qt's event loop (the module's timers) until `done` or `timeout`. */
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void PumpFor(std::chrono::milliseconds time)
{
    PumpUntil([] { return false; }, time);
}

/** The application's default program for two channels, with the test gain
 *  unit standing in for the hosted plug-in: input chain 0 runs content 0
 *  (the unit, then a 2 x 2 cross point into chain 1), output chain 1 runs
 *  the empty content 1. */
inline std::shared_ptr<CZVNProgramCfg> DefaultProgramConfiguration(double gain)
{
    auto program = Program({{0, {"Input", 0, {0, 1}, {1.0f, 1.0f}, {0, 1}, {1.0f, 1.0f}}},
                            {1, {"Output", 1, {0, 1}, {1.0f, 1.0f}, {0, 1}, {1.0f, 1.0f}}}},
                           {{0, {Effect(kTestGainName, {gain}), Effect("Crosspoint 2 x 2", {1.0})}}, {1, {}}});
    for (const auto& [id, node] : program->GetChainConfigs()->GetChainConfig()) {
        auto chain = std::dynamic_pointer_cast<CZVNChainCfg>(node);
        chain->SetChainName(id == 0 ? "Input" : "Output");
        chain->SetChannelNames({"Channel 0", "Channel 1"});
    }
    return program;
}

/** The program's test gain unit, set to `gain` (the stand-in unit does not
 *  restore its stored value). */
inline std::shared_ptr<TestGainUnit> GainUnitOf(CZVNProgram& program, double gain)
{
    auto content = program.GetChainContents() ? program.GetChainContents()->GetContent(0) : nullptr;
    auto unit = content ? std::dynamic_pointer_cast<TestGainUnit>(content->GetUnit(0)) : nullptr;
    if (unit)
        unit->SetParameter(0, gain);
    return unit;
}

/** The engine's program as the audio module runs it, as the preferences
 *  module hands it out. */
class ProgramBlock final : public IZVNAudioProgram {
public:
    explicit ProgramBlock(std::shared_ptr<CZVNProgram> program) : program_(std::move(program)) { }
    void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept override
    {
        program_->Process(input, output);
    }
    const std::shared_ptr<CZVNProgram>& Program() const { return program_; }

private:
    std::shared_ptr<CZVNProgram> program_;
};

/** The preferences module's part: hands out the module (to the driver
 *  thread too) and the current program. */
class TestSite : public IZVNAsioModuleSite {
public:
    std::shared_ptr<CZVNAsioInterface> GetAsioInterface() const override { return module.load(); }
    std::shared_ptr<IZVNAudioProgram> GetCurrentProgram() const override
    {
        if (!program)
            return nullptr;
        if (!block || block->Program() != program)
            block = std::make_shared<ProgramBlock>(program);
        return block;
    }

    std::atomic<std::shared_ptr<CZVNAsioInterface>> module;
    std::shared_ptr<CZVNProgram> program;

private:
    mutable std::shared_ptr<ProgramBlock> block;
};

/** The GUI side's window: records the texts and the configurations sent. */
class GuiRecorder : public CZVNModule {
public:
    explicit GuiRecorder(std::shared_ptr<CZVNHostController> controller)
        : CZVNModule(std::move(controller), zvnevent::kRootAddress)
    {
        AddEventName(zvnevent::kApplicationEvent);
        AddEventName(zvnevent::kAudioInterfaceEvent);
        RegisterWithController(zvnevent::kGuiConnection);
    }
    ~GuiRecorder() override { UnregisterFromController(); }
    void ShowErrorMessage(const std::string& text) override { errors.push_back(text); }
    void ShowInfoMessage(const std::string& text) override { infos.push_back(text); }
    void OnDriverResync(const int32_t& value) override { resyncs.push_back(value); }
    void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>&) override { ++propsChanged; }

    std::vector<std::string> errors;
    std::vector<std::string> infos;
    std::vector<int32_t> resyncs;
    int propsChanged = 0;
};

inline const std::string kAsioKey = "<dict><key>ASIO Host Configuration</key></dict>";

class AsioModuleTest : public testing::Test {
protected:
    AsioModuleTest() { App(); }

    void SetUp() override
    {
        gui = std::make_unique<GuiRecorder>(sides.Gui());
        configuration = std::make_shared<CZVNASIOCfg>();
        configuration->SetAudioProperties(std::make_shared<CZVNAudioPropertiesCfg>());
    }
    void TearDown() override
    {
        // As the preferences module does: the driver stops before the module goes.
        if (module)
            module->ExitDriver();
        site.module.store(nullptr);
        module.reset();
        site.program.reset();
        plugInHost.reset();
        ResetInstalledAsioDrivers();
    }

    /** Installs drivers by name and options. */
    static void Install(const std::vector<std::pair<std::u16string, AsioNullDriverOptions>>& drivers)
    {
        std::vector<AsioDriverRegistration> registrations;
        for (const auto& [name, options] : drivers)
            registrations.push_back({name, [driverOptions = options] { return std::make_unique<AsioNullDriver>(driverOptions); }});
        SetInstalledAsioDrivers(std::move(registrations));
    }
    /** Makes the module as the preferences module does and configures it. */
    void Make(const std::string& driverName, bool configure = true)
    {
        configuration->SetCurrentDriverName(driverName);
        configuration->SetRunning(false);
        module = std::make_shared<CZVNAsioInterface>(&site, sides.Engine(), kAsioKey);
        site.module.store(module);
        if (configure) {
            ASSERT_EQ(module->Configure(configuration), 0);
        }
    }
    /** Builds the default program (the audio module must exist: the chains
     *  take its properties), hands it to the module and answers its unit. */
    std::shared_ptr<TestGainUnit> MakeProgram(double gain)
    {
        if (!plugInHost)
            plugInHost = std::make_unique<StandInPlugInHost>(sides.Engine());
        site.program = std::make_shared<CZVNProgram>(sides.Engine());
        const auto programConfiguration = DefaultProgramConfiguration(gain);
        EXPECT_EQ(site.program->Configure(programConfiguration), 0);
        site.program->SetConfiguration(programConfiguration);
        module->SetConfiguration(configuration);
        return GainUnitOf(*site.program, gain);
    }
    AsioNullDriver* Null() const { return dynamic_cast<AsioNullDriver*>(GetCurrentAsioDriver()); }
    std::shared_ptr<CZVNAudioPropertiesCfg> Properties() const { return configuration->GetAudioProperties(); }

    TwoSides sides;
    std::unique_ptr<GuiRecorder> gui;
    TestSite site;
    std::unique_ptr<StandInPlugInHost> plugInHost;
    std::shared_ptr<CZVNASIOCfg> configuration;
    std::shared_ptr<CZVNAsioInterface> module;
};

} // namespace kgtest
