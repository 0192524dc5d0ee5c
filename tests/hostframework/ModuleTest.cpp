/*
 * Tests for CZVNModule: how module ids are numbered, which hooks an event reaches, when Configure
 * starts a module, and how configuration commands travel between the GUI and engine sides. Most
 * tests build a TwoSides pair and RecordingModule instances on its two controllers; modules of the
 * same name on both sides form the pairs that exchange configuration. The ModuleConfig fixture
 * sends CZVNConfigMessage commands from the GUI controller to the engine module. It then checks
 * the engine's configuration, the echo into the GUI copy and the update notices that observer
 * modules see on each side.
 */
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNDictionary.h"
#include "CZVNGeneralAppCfg.h"
#include "MessagingFakes.h"

#include <gtest/gtest.h>

using namespace kgtest;

namespace {

// A key address used as a module name; messages carrying this key address reach the modules of
// that name on either side.
const char* const kGeneral = "<dict><key>General Preferences</key></dict>";

int ModuleNumber(const std::string& id)
{
    // std::stoi stops at the first non-digit, so "Module: 12 GUI Connection" gives 12; ids with
    // and without a connection suffix parse alike.
    return std::stoi(id.substr(std::string("Module: ").size()));
}

TEST(Module, IdentifiersCountUpAndCarryTheConnectionName)
{
    // Built without a controller, the ids are only the prefix and a number; numbers are compared
    // relative to the first because the counter is shared by every module made before in the
    // process.
    CZVNModule first(nullptr, "one");
    CZVNModule second(nullptr, "two");
    CZVNModule third(nullptr, "three");
    EXPECT_EQ(0u, first.GetId().rfind("Module: ", 0));
    EXPECT_EQ(ModuleNumber(first.GetId()) + 1, ModuleNumber(second.GetId()));
    EXPECT_EQ(ModuleNumber(first.GetId()) + 2, ModuleNumber(third.GetId()));
    EXPECT_EQ("Module: " + std::to_string(ModuleNumber(third.GetId())), third.GetId());

    // Once a module is registered, its id gains the connection name after the number.
    TwoSides sides;
    RecordingModule engine(sides.Engine(), "E", zvnevent::kEngineConnection);
    RecordingModule gui(sides.Gui(), "G", zvnevent::kGuiConnection);
    EXPECT_EQ("Module: " + std::to_string(ModuleNumber(engine.GetId())) + " Engine Connection", engine.GetId());
    EXPECT_EQ("Module: " + std::to_string(ModuleNumber(gui.GetId())) + " GUI Connection", gui.GetId());
    EXPECT_EQ("GUI Connection", gui.GetConnectionName());
    EXPECT_EQ(sides.Gui(), gui.GetController());
}

TEST(Module, EventNamesEndWithGeneralEvent)
{
    TwoSides sides;
    RecordingModule plain(sides.Engine(), "P", zvnevent::kEngineConnection);
    // A module that adds no names lists only GeneralEvent.
    EXPECT_EQ((std::vector<std::string>{"GeneralEvent"}), plain.GetEventNames());
}

TEST(Module, ConfigureStartsOnlyWithBrokerAndConfiguration)
{
    TwoSides sides;
    RecordingModule withBroker(sides.Engine(), "A", zvnevent::kEngineConnection);
    // Without a configuration, Configure returns 1 and Start is not called.
    EXPECT_EQ(1, withBroker.Configure(nullptr));
    EXPECT_EQ(0, withBroker.started);
    auto configuration = std::make_shared<CZVNGeneralAppCfg>();
    // With both a broker and a configuration it returns 0, although RecordingModule::Start returns
    // 3; it calls Start once and keeps the configuration.
    EXPECT_EQ(0, withBroker.Configure(configuration));
    EXPECT_EQ(1, withBroker.started);
    EXPECT_EQ(configuration, withBroker.GetConfiguration());

    // A module without a broker refuses even a valid configuration.
    RecordingModule noBroker(nullptr, "B", zvnevent::kEngineConnection);
    EXPECT_EQ(1, noBroker.Configure(configuration));
    EXPECT_EQ(0, noBroker.started);
}

TEST(Module, EventsReachTheirHooksByCategoryAndId)
{
    TwoSides sides;
    RecordingModule module(sides.Engine(), "M", zvnevent::kEngineConnection);
    // Messages go straight to ProcessMessage and bypass the controllers, so only the module's own
    // routing is tested.
    auto send = [&](std::shared_ptr<IZVNMessage> message) { module.ProcessMessage(message); };
    auto event = [](const char* type, const char* id) {
        return std::make_shared<CZVNEvent>("Engine Connection", "S", "M", type, id);
    };

    send(event("AudioInterfaceEvent", "DriverStop"));
    send(event("MIDIInterfaceEvent", "MIDIStart"));
    send(event("TrackingToolEvent", "OpenEAWindow"));
    send(event("MIDIInterfaceEvent", "DriverStop")); // id of another category: ignored
    send(event("ChainContentEvent", "MIDIStart")); // taken and ignored
    send(event("OfflineProcessorEventType", "Anything"));
    send(event("NoSuchEvent", "DriverStop"));
    auto init = std::make_shared<CZVNDataEvent<std::string>>("E", "S", "M", "AudioInterfaceEvent", "DriverInit");
    init->SetValue("Null");
    send(init);
    auto open = std::make_shared<CZVNDataEvent<std::string>>("E", "S", "M", "ProgramEvent", "ProgramOpen");
    open->SetValue("/p.plist");
    send(open);
    auto paths = std::make_shared<CZVNDataEvent<std::vector<std::string>>>("E", "S", "M", "PlugInHostEvent",
                                                                           "PlugInScanPathsStart");
    paths->SetValue({"/a", "/b"});
    send(paths);
    auto size =
        std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>("E", "S", "M", "FxModuleEvent", "FxEditorAttached");
    size->SetValue({640, nullptr});
    send(size);
    auto sent = std::make_shared<CZVNDataEvent<std::shared_ptr<IZVNMessage>>>("E", "S", "M", "FxModuleEvent",
                                                                              "FxConfigMessageSent");
    sent->SetValue(std::make_shared<CZVNMessage>("E", "S", "Target"));
    send(sent);
    // Only the eight events whose category and id match a hook appear, in the order sent; the four
    // mismatched or unknown ones left no trace.
    EXPECT_EQ((std::vector<std::string>{"DriverStop", "MIDIStart", "OpenEAWindow", "DriverInit:Null", "Open:/p.plist",
                                        "ScanPaths:2", "FxEditorAttached:640", "FxConfigMessageSent:Target"}),
              module.hooks);

    auto resync = std::make_shared<CZVNDataEvent<int32_t>>("E", "S", "M", "AudioInterfaceEvent", "DriverResync");
    resync->SetValue(-7);
    send(resync);
    send(event("AudioInterfaceEvent", "DriverResync")); // no value: the hook gets 0
    EXPECT_EQ((std::vector<int32_t>{-7, 0}), module.resyncs);

    auto props = std::make_shared<CZVNDataEvent<std::shared_ptr<CZVNAudioPropertiesCfg>>>(
        "E", "S", "M", "AudioInterfaceEvent", "DriverPropsChanged");
    props->SetValue(std::make_shared<CZVNAudioPropertiesCfg>());
    send(props);
    EXPECT_EQ(props->GetValue(), module.properties_); // shared, not copied

    // ModuleExit calls OnModuleStoreParameters just as ModuleStoreParameters does, hence a count
    // of 2.
    send(event("GeneralEvent", "ModuleExit"));
    send(event("GeneralEvent", "ModuleStoreParameters"));
    EXPECT_EQ(2, module.stored);
    auto info = std::make_shared<CZVNDataEvent<std::string>>("E", "S", "M", "ApplicationEvent", "InfoMessage");
    info->SetValue("hello");
    send(info);
    EXPECT_EQ((std::vector<std::string>{"hello"}), module.infos);
    // An info event reaches ShowInfoMessage and leaves the error log empty.
    EXPECT_TRUE(module.errors.empty());
}

// A module on each side named by the same key address, the engine's holding
// the configuration.
class ModuleConfig : public ::testing::Test {
protected:
    // Members are built in declaration order, so sides exists before the modules that take its
    // controllers, and the modules are destroyed, unregistering themselves, before sides is.
    ModuleConfig()
        : engine(sides.Engine(), kGeneral, zvnevent::kEngineConnection),
          gui(sides.Gui(), kGeneral, zvnevent::kGuiConnection),
          engineObserver(sides.Engine(), "Observer", zvnevent::kEngineConnection),
          guiObserver(sides.Gui(), "Observer", zvnevent::kGuiConnection)
    {
        // Defaults come first, then a non-default audio directory, so a test can see whether a
        // command cleared it or kept it.
        configuration->SetDefaults();
        configuration->SetAudioDirectory("/music");
        engine.Configure(configuration);
        // The GUI module gets its own empty configuration, so the echo from the engine can be read
        // through GuiCopy.
        gui.Configure(std::make_shared<CZVNGeneralAppCfg>());
        // Configure has just run, so the count is reset; a test then sees only the
        // SetConfiguration calls its own message caused.
        engine.setConfigurationCalls = 0;
    }
    // Sent by the GUI side to the engine's module.
    void Send(int32_t command, const std::string& data)
    {
        // Goes through the GUI controller, which routes it to the engine module named kGeneral.
        sides.Gui()->SendMessage(
            std::make_shared<CZVNConfigMessage>("GUI Connection", "Module: page", kGeneral, "", command, data));
    }
    std::shared_ptr<CZVNGeneralAppCfg> GuiCopy() const
    {
        // Null if the GUI module's configuration is not a CZVNGeneralAppCfg.
        return std::dynamic_pointer_cast<CZVNGeneralAppCfg>(gui.GetConfiguration());
    }

    TwoSides sides;
    std::shared_ptr<CZVNGeneralAppCfg> configuration = std::make_shared<CZVNGeneralAppCfg>();
    RecordingModule engine;
    RecordingModule gui;
    RecordingModule engineObserver;
    RecordingModule guiObserver;
};

TEST_F(ModuleConfig, LoadClearsAppliesEchoesAndAnnounces)
{
    // Command 256 loads: the configuration is cleared and then the text is applied, so the audio
    // directory set by the fixture is gone.
    Send(256, "<dict><key>Knob Mode</key><integer>2</integer></dict>");
    EXPECT_EQ(2, configuration->GetKnobMode());
    EXPECT_EQ("", configuration->GetAudioDirectory());
    EXPECT_EQ(1, engine.setConfigurationCalls);
    // The engine sends the result back to the GUI module of the same name.
    EXPECT_EQ(2, GuiCopy()->GetKnobMode());
    // A load produces exactly one update notice on the engine side.
    EXPECT_EQ((std::vector<std::string>{kGeneral}), engineObserver.updates);
    // The GUI module announced its own update on the GUI side as well.
    EXPECT_EQ((std::vector<std::string>{kGeneral, kGeneral}), guiObserver.updates);
}

TEST_F(ModuleConfig, MergeKeepsOtherValues)
{
    // Command 2048 merges: the knob mode changes and the audio directory survives.
    Send(2048, "<dict><key>Knob Mode</key><integer>2</integer></dict>");
    EXPECT_EQ(2, configuration->GetKnobMode());
    EXPECT_EQ("/music", configuration->GetAudioDirectory());
    EXPECT_EQ((std::vector<std::string>{kGeneral}), engineObserver.updates);
}

TEST_F(ModuleConfig, UnreadableTextChangesNothingAndAnnouncesNothing)
{
    // Each command gets a non-integer value and a truncated document; none of the four messages
    // may touch the configuration.
    for (const int32_t command : {256, 2048}) {
        Send(command, "<dict><key>Knob Mode</key><integer>two</integer></dict>");
        Send(command, "<dict><key>Knob Mode</key>");
    }
    // 0 is the default left by SetDefaults, as the 8192 test shows.
    EXPECT_EQ(0, configuration->GetKnobMode());
    EXPECT_EQ("/music", configuration->GetAudioDirectory());
    EXPECT_EQ(0, engine.setConfigurationCalls);
    EXPECT_TRUE(engineObserver.updates.empty());
    EXPECT_TRUE(guiObserver.updates.empty());
    EXPECT_TRUE(gui.messages.empty()); // no echo
}

TEST_F(ModuleConfig, Command4096CallsTheHookOnlyAndAnnouncesNothing)
{
    // Command 4096 only calls OnRemoveConfiguration; the knob mode stays at 0.
    Send(4096, "<dict><key>Knob Mode</key><integer>2</integer></dict>");
    EXPECT_EQ(1, engine.removed);
    EXPECT_EQ(0, configuration->GetKnobMode());
    EXPECT_TRUE(engineObserver.updates.empty());
}

// Both sides hold a module of that name with the default handling: the
// engine answers once and the GUI module takes the answer without answering
// it (two answering modules would call each other until the stack ran out).
TEST_F(ModuleConfig, Command512AnswersWithTheConfiguration)
{
    // Command 512 with no data asks for the configuration.
    Send(512, "");
    // The request is the engine module's only message, and the answer is the GUI module's only
    // one.
    EXPECT_EQ(1u, engine.messages.size());
    ASSERT_EQ(1u, gui.messages.size());
    const auto* answer = dynamic_cast<const CZVNConfigMessage*>(gui.messages[0].get());
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(512, answer->GetCommand());
    EXPECT_EQ(engine.GetId(), answer->GetSenderID());
    EXPECT_EQ("Engine Connection", answer->GetConnectionID());
    // The answer carries an empty key address and, as data, the serialized dictionary of the
    // engine's configuration.
    EXPECT_EQ("", answer->GetKeyAddress());
    std::string expected;
    configuration->GetDictionary()->SerializeToString(expected);
    EXPECT_EQ(expected, answer->GetData());
    // Answering changes nothing, so no update is announced.
    EXPECT_TRUE(engineObserver.updates.empty());

    // A request from the engine side to the GUI module goes unanswered.
    sides.Engine()->SendMessage(
        std::make_shared<CZVNConfigMessage>("Engine Connection", "Module: audio", kGeneral, "", 512, ""));
    // The GUI module logged the request but sent nothing back, so the engine's count stays at 1.
    EXPECT_EQ(2u, gui.messages.size());
    EXPECT_EQ(1u, engine.messages.size());
}

TEST_F(ModuleConfig, Command1024CallsTheHookAndAnswersWithAMerge)
{
    // Command 1024 passes its text unchanged to OnCreateConfiguration, then answers with a 2048
    // merge of the engine configuration.
    Send(1024, "<dict><key>Anything</key><string>x</string></dict>");
    EXPECT_EQ((std::vector<std::string>{"<dict><key>Anything</key><string>x</string></dict>"}), engine.created);
    ASSERT_FALSE(gui.messages.empty());
    EXPECT_EQ(2048, gui.messages[0]->GetCommand());
    // The merge carried the engine's audio directory into the GUI copy.
    EXPECT_EQ("/music", GuiCopy()->GetAudioDirectory());
    EXPECT_EQ((std::vector<std::string>{kGeneral}), engineObserver.updates);
}

TEST_F(ModuleConfig, Command8192ResetsToDefaultsAndSendsThem)
{
    // A non-default value gives the reset something to undo.
    configuration->SetKnobMode(2);
    Send(8192, "");
    EXPECT_EQ(0, configuration->GetKnobMode());
    EXPECT_EQ(1, engine.setConfigurationCalls);
    ASSERT_FALSE(gui.messages.empty());
    // The defaults go back to the GUI under command 8192 itself, not as a load or a merge.
    EXPECT_EQ(8192, gui.messages[0]->GetCommand());
    EXPECT_EQ((std::vector<std::string>{kGeneral}), engineObserver.updates);
}

TEST(Module, LoadWithoutConfigurationDoesNothing)
{
    TwoSides sides;
    RecordingModule module(sides.Engine(), "M", zvnevent::kEngineConnection);
    RecordingModule peer(sides.Gui(), "M", zvnevent::kGuiConnection);
    // With no configuration to load into, LoadConfiguration returns 0, creates none and sends no
    // echo to the GUI module of the same name.
    EXPECT_EQ(0, module.LoadConfiguration("<dict><key>Knob Mode</key><integer>2</integer></dict>"));
    EXPECT_EQ(nullptr, module.GetConfiguration());
    EXPECT_EQ(0, module.setConfigurationCalls);
    EXPECT_TRUE(peer.messages.empty());
}

TEST(Module, ErrorsReachTheGuiFromEitherSide)
{
    TwoSides sides;
    // A GUI-side module with this name receives the error and info events posted from either side.
    RecordingModule mainWindow(sides.Gui(), "<dict></dict>", zvnevent::kGuiConnection);
    RecordingModule engineModule(sides.Engine(), "Audio", zvnevent::kEngineConnection);
    RecordingModule guiModule(sides.Gui(), "Page", zvnevent::kGuiConnection);

    // Errors also go to the process's error reporter, never straight to a stream.
    std::string err;
    CZVNDictionary::SetErrorReporter([&](const std::string& text) { err += text; });
    ::testing::internal::CaptureStderr();
    // Called without an id, PostErrorToGui sends an error event; the checks on messages[0] show
    // that its id is ErrorMEssage.
    engineModule.PostErrorToGui("ASIO Error 3: no driver");
    guiModule.PostErrorToGui("Cannot load plug-In: x.so", "ErrorMEssage");
    // An InfoMessage reaches ShowInfoMessage and is not passed to the reporter.
    guiModule.PostErrorToGui("Safe mode activated!", "InfoMessage");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The reporter lambda refers to the local err, which is gone once the test ends, so it is
    // cleared before later tests run.
    CZVNDictionary::SetErrorReporter(nullptr);
    EXPECT_EQ(printed, "");
    // Each error text reaches the reporter with a newline appended, in call order.
    EXPECT_EQ(err, "ASIO Error 3: no driver\nCannot load plug-In: x.so\n");

    EXPECT_EQ((std::vector<std::string>{"ASIO Error 3: no driver", "Cannot load plug-In: x.so"}), mainWindow.errors);
    EXPECT_EQ((std::vector<std::string>{"Safe mode activated!"}), mainWindow.infos);
    EXPECT_NE(err.find("ASIO Error 3: no driver"), std::string::npos);
    EXPECT_NE(err.find("Cannot load plug-In: x.so"), std::string::npos);
    EXPECT_EQ(err.find("Safe mode"), std::string::npos);
    // The first event is the engine's error, stamped with the engine module's id and connection.
    const auto& event = dynamic_cast<const CZVNEvent&>(*mainWindow.messages[0]);
    EXPECT_EQ("ApplicationEvent", event.GetEventType());
    EXPECT_EQ("ErrorMEssage", event.GetEventId());
    EXPECT_EQ(engineModule.GetId(), event.GetSenderID());
    EXPECT_EQ("Engine Connection", event.GetConnectionID());
}

TEST(Module, ErrorFromAnEngineThreadWaitsForTheGuiTick)
{
    TwoSides sides;
    RecordingModule mainWindow(sides.Gui(), "<dict></dict>", zvnevent::kGuiConnection);
    RecordingModule engineModule(sides.Engine(), "Audio", zvnevent::kEngineConnection);
    ::testing::internal::CaptureStderr();
    // PostErrorToGui runs on a thread other than the one that built the fake, so
    // FakeGuiConnection::Send queues the event.
    std::thread audio([&] { engineModule.PostErrorToGui("overload"); });
    audio.join();
    ::testing::internal::GetCapturedStderr();
    // Nothing is delivered until the idle tick drains the queue.
    EXPECT_TRUE(mainWindow.errors.empty());
    sides.gui->Idle();
    EXPECT_EQ((std::vector<std::string>{"overload"}), mainWindow.errors);
}

// A module without a broker sends nothing, even to modules of its own name
// and to the main window on both sides of a running pair.
TEST(Module, SendConfigMessageWithoutBrokerSendsNothing)
{
    TwoSides sides;
    RecordingModule mainWindow(sides.Gui(), "<dict></dict>", zvnevent::kGuiConnection);
    RecordingModule engineTwin(sides.Engine(), "M", zvnevent::kEngineConnection);
    RecordingModule guiTwin(sides.Gui(), "M", zvnevent::kGuiConnection);
    // Same name M as the two twins, but with a null controller.
    CZVNModule module(nullptr, "M");
    module.SendConfigMessage("M", 256, std::make_shared<CZVNGeneralAppCfg>());
    module.SendConfigMessage("<dict></dict>", 512, nullptr);
    module.PostParameter(1, 1.0);
    module.SendParameter("M", 2, 2.0);
    module.PostErrorToGui("x", "InfoMessage");
    // Both queues are drained so that a queued message, had one been sent, would show up in the
    // checks below.
    sides.gui->Idle();
    sides.Engine()->ProcessQueues();
    for (const RecordingModule* m : {&mainWindow, &engineTwin, &guiTwin}) {
        EXPECT_TRUE(m->messages.empty()) << m->GetId();
        EXPECT_TRUE(m->parameters.empty()) << m->GetId();
        EXPECT_TRUE(m->infos.empty()) << m->GetId();
    }
}

TEST(Module, AnswersTheModuleInterface)
{
    auto module = std::make_shared<CZVNModule>(nullptr, "M");
    std::shared_ptr<IZVNUnknown> out;
    // The base answers 0 for its own interface and -1 for any other.
    EXPECT_EQ(0, module->queryInterface(IID_IZVNModule, out));
    EXPECT_EQ(-1, module->queryInterface(IID_IZVNMessage, out));
    double value = 5.0;
    // The base reports 3 and leaves the value untouched.
    EXPECT_EQ(3, module->GetParameter(0, value));
    EXPECT_EQ(5.0, value);
    EXPECT_EQ(3, module->SetParameter("x", 0, 1.0));
}

} // namespace
