#pragma once
// The audio module on a real engine broker with a recording GUI side, a
// site that hands out the module and a test program, and Qt's event loop.
#include "CZVNASIOCfg.h"
#include "CZVNAsioInterface.h"
#include "CZVNAudioBus.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "IZVNAsioModuleSite.h"
#include "IZVNAudioProgram.h"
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

/** One block from input channel 0 to output channel 0 times a gain, after
 *  clearing the output bus, as the program does with its chains. */
class GainProgram : public IZVNAudioProgram {
public:
    explicit GainProgram(float gain) : gain_(gain) {}
    void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept override
    {
        output.Clear();
        output.CopyChannels(input, channels_, channels_, gains_);
        blocks.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<int> blocks{0};

private:
    float gain_;
    std::vector<uint32_t> channels_{0};
    std::vector<float> gains_{gain_};
};

/** The preferences module's part: hands out the module (to the driver
 *  thread too) and the program. */
class TestSite : public IZVNAsioModuleSite {
public:
    std::shared_ptr<CZVNAsioInterface> GetAsioInterface() const override { return module.load(); }
    std::shared_ptr<IZVNAudioProgram> GetCurrentProgram() const override { return program; }

    std::atomic<std::shared_ptr<CZVNAsioInterface>> module;
    std::shared_ptr<IZVNAudioProgram> program;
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
        ResetInstalledAsioDrivers();
    }

    /** Installs drivers by name and options. */
    static void Install(const std::vector<std::pair<std::u16string, AsioNullDriverOptions>>& drivers)
    {
        std::vector<AsioDriverRegistration> registrations;
        for (const auto& [name, options] : drivers)
            registrations.push_back({name, [options] { return std::make_unique<AsioNullDriver>(options); }});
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
    AsioNullDriver* Null() const { return dynamic_cast<AsioNullDriver*>(GetCurrentAsioDriver()); }
    std::shared_ptr<CZVNAudioPropertiesCfg> Properties() const { return configuration->GetAudioProperties(); }

    TwoSides sides;
    std::unique_ptr<GuiRecorder> gui;
    TestSite site;
    std::shared_ptr<CZVNASIOCfg> configuration;
    std::shared_ptr<CZVNAsioInterface> module;
};

} // namespace kgtest
