/*
 * Checks how key-address strings resolve to nodes of a configuration tree, and how config messages
 * sent from the GUI side change the engine's tree. MakeTree builds a small application tree with
 * one numbered entry of each kind. The resolution test compares each address with the exact node
 * it must reach, and absent entries or malformed text must resolve to null. The TreeUpdate fixture
 * joins engine and GUI through TwoSides and gives each side a recording observer, so tests can
 * check both the changed program and the announcements each side saw. A final test checks that
 * loading text parses it before anything is cleared.
 */
#include "CZVNASIOCfg.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDINoteRouteCfg.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNNetworkCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNStateCfg.h"
#include "CZVNTrackingToolCfg.h"
#include "CZVNVSTHostCfg.h"
#include "MessagingFakes.h"
#include "ZVNConfigAccess.h"
#include "ZVNKeyAddress.h"

#include <gtest/gtest.h>

using namespace kgtest;

namespace {

// Top-level address of the preferences' current program. The ownership test also uses it as a
// module name, and a module registered under this text takes the messages sent to it.
const char* const kCurrentProgram = "<dict><key>Current Program</key></dict>";

// A tree with chain 1, content 2 holding effect 3 with two parameters, and
// control and note route 4.
std::shared_ptr<CZVNApplicationCfg> MakeTree()
{
    auto app = std::make_shared<CZVNApplicationCfg>();
    // Entries are put straight into the maps under their numbers, so those numbers are what the
    // Make...KeyAddress helpers must encode. Every other number stays absent and must resolve to
    // null.
    auto program = app->GetPreferences()->GetCurrentProgram();
    program->GetChainConfigs()->GetChainConfig()[1] = CZVNChainCfg::Create();
    auto content = std::make_shared<CZVNChainContentCfg>();
    auto effect = std::make_shared<CZVNEffectModuleCfg>();
    // Only indices 0 and 1 exist, so ParameterAddress(2, 3, 1) resolves and ParameterAddress(2, 3,
    // 2) does not.
    effect->GetParameters() = {CZVNAudioParameterCfg::Create(), CZVNAudioParameterCfg::Create()};
    content->GetEffectModules()[3] = effect;
    program->GetChainContents()->GetChainContent()[2] = content;
    program->GetMIDIRoutes()->GetControlRoutes()->GetRoutes()[4] = CZVNMIDIControlRouteCfg::Create();
    program->GetMIDIRoutes()->GetNoteRoutes()->GetRoutes()[4] = CZVNMIDINoteRouteCfg::Create();
    return app;
}

// Map entries are held as ZVNObjectPtr. The cast yields the same IZVNConfiguration pointer the
// resolver returns, so rows compare node identity. A null object gives nullptr.
const IZVNConfiguration* Cfg(const ZVNObjectPtr& object)
{
    return dynamic_cast<const IZVNConfiguration*>(object.get());
}

// Builds the full nested address of one parameter with zero padding. For example, (2, 3, 1) gives
// "Content 002", "Effect 03" and "Parameter 001", while a parameter of -1 gives "Parameter -01".
std::string ParameterAddress(int content, int effect, int parameter)
{
    char buffer[256];
    // snprintf cuts the text at the buffer size instead of writing past it.
    std::snprintf(buffer, sizeof buffer,
                  "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content %03d</key><dict><key>"
                  "Effect %02d</key><dict><key>Parameters</key><dict><key>Parameter %03d</key></dict></dict></dict>"
                  "</dict></dict></dict>",
                  content, effect, parameter);
    return buffer;
}

TEST(KeyAddressResolution, EveryFormNamesItsSubtree)
{
    const auto app = MakeTree();
    const auto& prefs = app->GetPreferences();
    const auto& program = prefs->GetCurrentProgram();
    const auto& routes = program->GetMIDIRoutes();
    const auto& content =
        std::dynamic_pointer_cast<CZVNChainContentCfg>(program->GetChainContents()->GetChainContent()[2]);
    const auto& effect = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(content->GetEffectModules()[3]);
    // Each row pairs an address with the node it must resolve to. Rows are compared as pointers,
    // so the resolver must return the node inside the tree itself. Rows below the current program
    // start from a "Program" key, not "Current Program".
    const std::vector<std::pair<std::string, const IZVNConfiguration*>> table{
        {"<dict></dict>", app.get()},
        {"<dict><key>Preferences</key></dict>", prefs.get()},
        {"<dict><key>Program Bank</key></dict>", app->GetProgramBank().get()},
        {"<dict><key>VST Host Configuration</key></dict>", prefs->GetVSTHostConfiguration().get()},
        {"<dict><key>General Preferences</key></dict>", prefs->GetGeneralPreferences().get()},
        {"<dict><key>ASIO Host Configuration</key></dict>", prefs->GetASIOHostConfiguration().get()},
        {"<dict><key>MIDI Interface Configuration</key></dict>", prefs->GetMIDIInterfaceConfiguration().get()},
        {"<dict><key>Network Configuration</key></dict>", prefs->GetNetworkConfiguration().get()},
        {"<dict><key>Tracking Tool Configuration</key></dict>", prefs->GetTrackingToolConfiguration().get()},
        {kCurrentProgram, program.get()},
        {"<dict><key>Application Specific State</key></dict>", prefs->GetApplicationSpecificState().get()},
        {"<dict><key>Program</key><dict><key>MIDI Routes</key></dict></dict>", routes.get()},
        {"<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key></dict></dict></dict>",
         routes->GetControlRoutes().get()},
        {"<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Note Routes</key></dict></dict></dict>",
         routes->GetNoteRoutes().get()},
        {"<dict><key>Program</key><dict><key>Chain Configs</key></dict></dict>", program->GetChainConfigs().get()},
        {"<dict><key>Program</key><dict><key>Chain Contents</key></dict></dict>", program->GetChainContents().get()},
        {MakeChainConfigKeyAddress(1), Cfg(program->GetChainConfigs()->GetChainConfig()[1])},
        {MakeChainContentKeyAddress(2), content.get()},
        {MakeControlRouteKeyAddress(4), Cfg(routes->GetControlRoutes()->GetRoutes()[4])},
        {MakeNoteRouteKeyAddress(4), Cfg(routes->GetNoteRoutes()->GetRoutes()[4])},
        {MakeChainContentEffectKeyAddress(2, 3), effect.get()},
        {ParameterAddress(2, 3, 1), Cfg(effect->GetParameters()[1])},
        // Absent entries and unknown forms name nothing.
        {MakeChainConfigKeyAddress(2), nullptr},
        {MakeChainContentKeyAddress(1), nullptr},
        {MakeControlRouteKeyAddress(5), nullptr},
        {MakeChainContentEffectKeyAddress(2, 4), nullptr},
        {ParameterAddress(2, 3, 2), nullptr},
        {ParameterAddress(2, 3, -1), nullptr},
        {"<dict><key>Offline Processor</key></dict>", nullptr},
        {"<dict><key>Current Program</key></dict> ", nullptr},
        {"", nullptr},
    };
    for (const auto& [address, expected] : table) {
        // The address is streamed on failure so the failing row can be told apart.
        EXPECT_EQ(expected, ZVNResolveKeyAddress(app, address).get()) << address;
    }
    // A null root resolves to null for any address.
    EXPECT_EQ(nullptr, ZVNResolveKeyAddress(nullptr, "<dict></dict>"));
}

class TreeUpdate : public ::testing::Test {
protected:
    // Each side gets its own recording observer on its own connection, so announcements can be
    // checked per side.
    TreeUpdate()
    {
        engineModule = std::make_unique<RecordingModule>(sides.Engine(), "Observer", zvnevent::kEngineConnection);
        guiModule = std::make_unique<RecordingModule>(sides.Gui(), "Observer", zvnevent::kGuiConnection);
        // The program is taken from the engine's tree, so every test checks what the engine
        // applied.
        program = std::dynamic_pointer_cast<CZVNApplicationCfg>(sides.engine->GetConfiguration())
                      ->GetPreferences()
                      ->GetCurrentProgram();
        // Known starting values let a test tell a load, which leaves tempo unset, from a merge,
        // which keeps 90.
        program->SetProgramName("Before");
        program->SetProgramTempo(90);
    }
    // Every message comes from the GUI connection with sender "Module: sender". The load test
    // checks that the engine's announcement keeps this sender ID.
    void SendFromGui(const std::string& address, int32_t command, const std::string& data)
    {
        sides.Gui()->SendMessage(
            std::make_shared<CZVNConfigMessage>("GUI Connection", "Module: sender", address, "", command, data));
    }

    TwoSides sides;
    std::unique_ptr<RecordingModule> engineModule;
    std::unique_ptr<RecordingModule> guiModule;
    std::shared_ptr<CZVNProgramCfg> program;
};

TEST_F(TreeUpdate, LoadUpdatesTheCurrentProgramAndAnnouncesIt)
{
    // With command 256 the program is replaced by the text: the name comes from the data and the
    // tempo does not survive.
    SendFromGui(kCurrentProgram, 256, "<dict><key>Program Name</key><string>Clean</string></dict>");
    EXPECT_EQ("Clean", program->GetProgramName());
    EXPECT_EQ(kZVNUnsetLong, program->GetProgramTempo()); // cleared before loading
    // Exactly one announcement reaches each side, and it names the address the message was sent
    // to.
    EXPECT_EQ((std::vector<std::string>{kCurrentProgram}), engineModule->updates);
    // The announcement comes from the engine and is forwarded to the GUI.
    EXPECT_EQ((std::vector<std::string>{kCurrentProgram}), guiModule->updates);
    // The recorded message carries the engine's connection ID even though the change started on
    // the GUI side.
    ASSERT_EQ(1u, engineModule->messages.size());
    EXPECT_EQ("Engine Connection", engineModule->messages[0]->GetConnectionID());
    EXPECT_EQ("Module: sender", engineModule->messages[0]->GetSenderID());
}

TEST_F(TreeUpdate, MergeKeepsWhatTheTextDoesNotName)
{
    // Command 2048 changes only the keys named in the text, so tempo keeps 90, and the change is
    // announced once.
    SendFromGui(kCurrentProgram, 2048, "<dict><key>Program Name</key><string>Crunch</string></dict>");
    EXPECT_EQ("Crunch", program->GetProgramName());
    EXPECT_EQ(90, program->GetProgramTempo());
    EXPECT_EQ(1u, engineModule->updates.size());
}

TEST_F(TreeUpdate, Command4096AppliesWithoutAnnouncing)
{
    // The tree changes the same way as a merge, but neither observer records an update.
    SendFromGui(kCurrentProgram, 4096, "<dict><key>Program Name</key><string>Quiet</string></dict>");
    EXPECT_EQ("Quiet", program->GetProgramName());
    EXPECT_EQ(90, program->GetProgramTempo());
    EXPECT_TRUE(engineModule->updates.empty());
    EXPECT_TRUE(guiModule->updates.empty());
}

// Text that does not read changes nothing, for a load too, and announces nothing.
TEST_F(TreeUpdate, UnreadableDataLeavesTheTreeUnchangedAndSilent)
{
    // The four texts are an unterminated document, an integer that does not parse, a root that is
    // not a dict, and empty text.
    const std::vector<std::string> bad{
        "<dict><key>Program Name</key><string>Half",
        "<dict><key>Program Tempo</key><integer>fast</integer></dict>",
        "<array></array>",
        "",
    };
    // Both commands are tried. For 256 this shows the text is parsed before clearing, because
    // otherwise tempo would lose its value.
    for (const int32_t command : {256, 2048}) {
        for (const auto& data : bad) {
            SendFromGui(kCurrentProgram, command, data);
            EXPECT_EQ("Before", program->GetProgramName()) << command << " " << data;
            EXPECT_EQ(90, program->GetProgramTempo()) << command << " " << data;
        }
    }
    EXPECT_TRUE(engineModule->updates.empty());
    EXPECT_TRUE(guiModule->updates.empty());
}

TEST_F(TreeUpdate, NumberedEntriesAreUpdatedInPlace)
{
    // The chain object is kept so the test can show that the existing entry was changed, not
    // replaced.
    auto chain = CZVNChainCfg::Create();
    program->GetChainConfigs()->GetChainConfig()[7] = chain;
    SendFromGui(MakeChainConfigKeyAddress(7), 2048, "<dict><key>Chain Name</key><string>Input</string></dict>");
    EXPECT_EQ("Input", std::dynamic_pointer_cast<CZVNChainCfg>(chain)->GetChainName());
    EXPECT_EQ((std::vector<std::string>{MakeChainConfigKeyAddress(7)}), engineModule->updates);

    // An entry that is not there: dropped, nothing announced.
    SendFromGui(MakeChainConfigKeyAddress(8), 2048, "<dict><key>Chain Name</key><string>X</string></dict>");
    EXPECT_EQ(1u, engineModule->updates.size());
    // A size of 1 shows that the message for entry 8 did not create that entry.
    EXPECT_EQ(1u, program->GetChainConfigs()->GetChainConfig().size());
}

TEST_F(TreeUpdate, ModuleOfThatNameTakesTheMessageInsteadOfTheTree)
{
    // The owning module is registered under the very address the message targets, so it receives
    // the message and the program keeps "Before".
    RecordingModule owner(sides.Engine(), kCurrentProgram, zvnevent::kEngineConnection);
    SendFromGui(kCurrentProgram, 4096, "<dict><key>Program Name</key><string>Taken</string></dict>");
    EXPECT_EQ("Before", program->GetProgramName());
    EXPECT_EQ(1, owner.removed);
}

TEST_F(TreeUpdate, BrokerFindsConfigurationsByModuleThenByTree)
{
    auto general = std::make_shared<CZVNGeneralAppCfg>();
    // The lookup prefers a module's own configuration for its name. Other addresses fall back to
    // the engine's tree, and an unknown address gives null.
    RecordingModule module(sides.Engine(), "<dict><key>General Preferences</key></dict>", zvnevent::kEngineConnection);
    module.SetConfiguration(general);
    EXPECT_EQ(general, sides.Engine()->GetConfiguration("<dict><key>General Preferences</key></dict>"));
    EXPECT_EQ(program, sides.Engine()->GetConfiguration(kCurrentProgram));
    EXPECT_EQ(nullptr, sides.Engine()->GetConfiguration("<dict><key>Nothing</key></dict>"));
}

TEST(ConfigText, LoadChecksBeforeClearing)
{
    CZVNGeneralAppCfg target;
    // SetDefaults sets the knob mode to 0. The audio directory set afterwards reveals whether a
    // later load cleared the object.
    target.SetDefaults();
    target.SetAudioDirectory("/music");
    // 2.5 does not read as an integer, so the call returns 1 and neither field changes.
    EXPECT_EQ(1, ZVNApplyConfigText(target, "<dict><key>Knob Mode</key><integer>2.5</integer></dict>", true));
    EXPECT_EQ(0, target.GetKnobMode());
    EXPECT_EQ("/music", target.GetAudioDirectory());

    // A text nested deeper than the parser can follow is refused unparsed.
    std::string deep = "<dict><key>Unknown</key>";
    // 200000 unclosed arrays. The call returns 1, and the reported text must begin with the prefix
    // checked below; rfind at position 0 is a starts-with test.
    for (int i = 0; i < 200000; ++i)
        deep += "<array>";
    std::string reported;
    CZVNDictionary::SetErrorReporter([&](const std::string& text) { reported += text; });
    EXPECT_EQ(1, ZVNApplyConfigText(target, deep, true));
    // Resetting the reporter keeps the lambda, which captures a local string, from outliving this
    // test.
    CZVNDictionary::SetErrorReporter(nullptr);
    EXPECT_EQ(0u, reported.rfind("Error when deserializing from the String: ", 0));
    EXPECT_EQ("/music", target.GetAudioDirectory());

    // A valid load returns 0 and clears first, so the audio directory left over from before is now
    // empty.
    EXPECT_EQ(0, ZVNApplyConfigText(target, "<dict><key>Knob Mode</key><integer>2</integer></dict>", true));
    EXPECT_EQ(2, target.GetKnobMode());
    EXPECT_EQ("", target.GetAudioDirectory());
}

} // namespace
