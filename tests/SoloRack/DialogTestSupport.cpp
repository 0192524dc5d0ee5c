/*
 * Helpers for the dialog tests: Listener is an engine-side module that records every event,
 * configuration message and parameter it receives as text lines, and DialogsUnderTest starts the
 * application with the SoloRack dialog factories, fills in preferences and hands them to the main
 * window. The factories are installed before the application starts, and the configuration is
 * published only after every part is filled. KeepScreenshot saves the widget's own rendering under
 * the build tree.
 */
#include "DialogTestSupport.h"

#include "CZVNASIOCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNSoloRackDialogFactories.h"

#include <QPixmap>

#include <filesystem>

namespace soloracktest {

Listener::Listener(std::shared_ptr<CZVNHostController> controller, const std::string& name,
                   const std::vector<std::string>& categories)
    : CZVNModule(std::move(controller), name)
{
    // Each category becomes an event name before registration on the engine connection.
    for (const std::string& category : categories)
        AddEventName(category);
    RegisterWithController(zvnevent::kEngineConnection);
}

Listener::~Listener()
{
    UnregisterFromController();
}

// Events become their id, with ":" and the value for string events; configuration messages become
// "config" and the command number, and their data replaces lastData; other messages are not
// recorded.
void Listener::ProcessMessage(const std::shared_ptr<IZVNMessage>& message)
{
    if (const auto* event = dynamic_cast<const CZVNEvent*>(message.get())) {
        std::string line = event->GetEventId();
        if (const auto* text = dynamic_cast<const CZVNDataEvent<std::string>*>(event))
            line += ":" + text->GetValue();
        seen.push_back(line);
    } else if (const auto* config = dynamic_cast<const CZVNConfigMessage*>(message.get())) {
        seen.push_back("config " + std::to_string(config->GetCommand()));
        lastData = config->GetData();
    }
}

int32_t Listener::SetParameter(const std::string&, int32_t index, double value)
{
    // The value is truncated toward zero, so 2.9 is recorded as "2=2" for index 2; the call always
    // reports 0.
    seen.push_back(std::to_string(index) + "=" + std::to_string(int(value)));
    return 0;
}

namespace {

std::shared_ptr<CZVNMIDIDeviceCfg> Device(const std::string& name, bool enabled)
{
    auto device = std::make_shared<CZVNMIDIDeviceCfg>();
    device->SetDeviceName(name);
    device->SetEnabled(enabled);
    return device;
}

std::shared_ptr<CZVNChainCfg> Chain(bool input)
{
    auto chain = std::make_shared<CZVNChainCfg>();
    // Both chains use channels 0 and 1 each way; only the type differs.
    chain->SetInputChannelsSetup({0, 1});
    chain->SetOutputChannelsSetup({0, 1});
    chain->SetChainType(input ? "Input" : "Output");
    return chain;
}

} // namespace

DialogsUnderTest::DialogsUnderTest()
{
    // Set before Start so the main window built by the start uses these factories.
    CZVNSoloRackMainWnd::SetDialogFactories(ZVNMakeSoloRackDialogs());
    app_.Start();
    application_ = std::dynamic_pointer_cast<CZVNApplicationCfg>(app_.App().GetConfiguration());
    auto& preferences = application_->GetPreferences();
    // The reference points into the application configuration, so assigning a new object installs
    // it there.
    if (!preferences)
        preferences = std::make_shared<CZVNPreferencesCfg>();

    auto asio = std::make_shared<CZVNASIOCfg>();
    asio->SetDriverNames({"Null", "JACK"});
    asio->SetCurrentDriverName("Null");
    asio->SetRunning(true);
    auto properties = std::make_shared<CZVNAudioPropertiesCfg>();
    properties->SetBufferSize(256);
    properties->SetInputLatency(256);
    properties->SetOutputLatency(320);
    properties->SetSampleRate(44100.0);
    properties->SetInputChannels({{0, "In 1"}, {1, "In 2"}});
    properties->SetOutputChannels({{0, "Out 1"}, {1, "Out 2"}});
    asio->SetAudioProperties(properties);
    preferences->SetASIOHostConfiguration(asio);

    auto midi = std::make_shared<CZVNMIDICfg>();
    auto inputs = std::make_shared<CZVNMIDIDevicesCfg>();
    // Devices are keyed by slot, so only slots 0 and 3 exist and slots 1 and 2 stay absent.
    inputs->GetDevices()[0] = Device("Keys", true);
    inputs->GetDevices()[3] = Device("Pedal", false);
    midi->SetMIDIInputs(inputs);
    preferences->SetMIDIInterfaceConfiguration(midi);

    auto general = std::make_shared<CZVNGeneralAppCfg>();
    general->SetKnobMode(0);
    general->SetStartProcessing(false);
    preferences->SetGeneralPreferences(general);

    auto program = std::make_shared<CZVNProgramCfg>();
    auto chains = std::make_shared<CZVNChainsCfg>();
    chains->GetChainConfig()[0] = Chain(true);
    chains->GetChainConfig()[1] = Chain(false);
    program->SetChainConfigs(chains);
    auto routes = std::make_shared<CZVNMIDIRoutesCfg>();
    // The control routes start empty; tests add routes themselves.
    routes->SetControlRoutes(std::make_shared<CZVNMIDIControlRoutesCfg>());
    program->SetMIDIRoutes(routes);
    preferences->SetCurrentProgram(program);
    // Published once, after every part is set, so the window never sees a half-filled
    // configuration.
    Publish();
}

void DialogsUnderTest::Publish()
{
    Window().SetConfiguration(application_);
}

void KeepScreenshot(QWidget& widget, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(BinaryDir()) / "artefacts" / "dialogs";
    std::filesystem::create_directories(folder);
    // Uses the widget's own rendering rather than the X server's; the result of saving is not
    // checked.
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

} // namespace soloracktest
