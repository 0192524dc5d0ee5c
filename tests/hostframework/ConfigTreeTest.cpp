/*
 * Tests the configuration tree classes: construction, defaults, serialisation to plist files and
 * compact text, copying, equality, rereading into existing maps, and reading damaged input. Golden
 * files under the source tree pin the serialised defaults, and ExpectGolden rewrites them when an
 * environment variable is set. SampleProgram fills one entry of each program branch, and the
 * round-trip, copy and plistlib tests all share it. The two plistlib tests run only when python3
 * with plistlib can be started; they check that files written here load in Python and that files
 * Python writes load here.
 */
#include "AllKinds.h"
#include "CZVNASIOCfg.h"
#include "CZVNApplicationCfg.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNBankInfoCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNNetworkCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIDeviceCfg.h"
#include "CZVNMIDIDevicesCfg.h"
#include "CZVNMIDINoteRouteCfg.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNStateCfg.h"
#include "CZVNVSTFailedItemCfg.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "RunCommand.h"
#include "TempDir.h"
#include "ZVNConfigCopy.h"
#include "ZVNKeyAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, so a missing
// golden file makes the comparison fail.
std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path Golden(const std::string& name)
{
    // Without KG_SOURCE_DIR the golden path is relative to the working directory.
    const char* src = std::getenv("KG_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests/hostframework/golden" / name;
}

// Compares with a golden file; KG_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& name, const std::string& actual)
{
    // Any value of KG_UPDATE_GOLDEN, even an empty one, triggers the rewrite, and the test then
    // passes without comparing.
    if (std::getenv("KG_UPDATE_GOLDEN")) {
        std::ofstream(Golden(name), std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(actual, ReadFile(Golden(name))) << name;
}

std::shared_ptr<CZVNApplicationCfg> DefaultedApplication()
{
    auto app = std::make_shared<CZVNApplicationCfg>();
    app->SetDefaults();
    return app;
}

TEST(ConfigTree, NewApplicationHoldsPreferencesAndBank)
{
    CZVNApplicationCfg app;
    // A default-constructed application already holds these children before SetDefaults, so
    // getters can be chained without checking for null.
    ASSERT_TRUE(app.GetPreferences());
    ASSERT_TRUE(app.GetProgramBank());
    const auto prefs = app.GetPreferences();
    EXPECT_TRUE(
        prefs->GetGeneralPreferences() && prefs->GetASIOHostConfiguration() && prefs->GetMIDIInterfaceConfiguration() &&
        prefs->GetVSTHostConfiguration() && prefs->GetCurrentProgram() && prefs->GetNetworkConfiguration() &&
        prefs->GetTrackingToolConfiguration() && prefs->GetOfflineProcessor() && prefs->GetApplicationSpecificState());
}

TEST(ConfigTree, GoldenDefaultedApplication)
{
    auto app = DefaultedApplication();
    kgtest::TempDir dir;
    const auto path = dir.path() / "Application.plist";
    // The plist file and the Compact text of the same defaulted tree are both pinned, so a change
    // to either format shows up.
    ASSERT_EQ(app->GetDictionary()->SerializeToFile(path.string()), 0);
    ExpectGolden("ApplicationDefaults.plist", ReadFile(path));
    ExpectGolden("ApplicationDefaults.txt", Compact(*app));

    // Reading the written file into a fresh application must give identical compact text, so
    // nothing is lost on the file round trip.
    CZVNApplicationCfg back;
    ASSERT_EQ(back.GetDictionary()->DeserializeFromFile(path.string()), 0);
    EXPECT_EQ(Compact(back), Compact(*app));
}

// A program with one of each branch filled, for round trips and copies.
std::shared_ptr<CZVNProgramCfg> SampleProgram()
{
    auto program = std::make_shared<CZVNProgramCfg>();
    program->SetDefaults();
    program->SetProgramName("Crunch \xC4\x8D");
    auto chain = std::make_shared<CZVNChainCfg>();
    chain->SetDefaults();
    chain->SetChainName("Guitar");
    chain->SetChainType("Input");
    // A negative channel and an indeterminate mute test values outside the plain cases.
    chain->GetInputChannelsSetup() = {0, -1};
    chain->GetInputLevels() = {1.0f, 0.25f};
    chain->GetChannelsMute() = {false, boost::logic::indeterminate, true};
    program->GetChainConfigs()->GetChainConfig()[2] = chain;
    auto content = std::make_shared<CZVNChainContentCfg>();
    auto effect = std::make_shared<CZVNEffectModuleCfg>();
    effect->SetName(MakeCrosspointName(2, 2));
    // The state bytes include a zero byte and bytes with the high bit set, to check that binary
    // data survives the round trip.
    effect->GetState() = {'\0', '\x7f', '\xff', 'a'};
    auto parameter = std::make_shared<CZVNAudioParameterCfg>();
    parameter->SetValue(0.75);
    parameter->SetName("Gain");
    parameter->GetUnits() = {"dB"};
    effect->GetParameters().push_back(parameter);
    content->GetEffectModules()[0] = effect;
    program->GetChainContents()->GetChainContent()[2] = content;
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    route->SetDefaults();
    route->SetTargetAddress(MakeChainConfigKeyAddress(2));
    // Index 1234 has more digits than the padded width, to check that key names are not cut to
    // three digits.
    program->GetMIDIRoutes()->GetControlRoutes()->GetRoutes()[1234] = route;
    auto note = std::make_shared<CZVNMIDINoteRouteCfg>();
    note->SetDefaults();
    program->GetMIDIRoutes()->GetNoteRoutes()->GetRoutes()[3] = note;
    return program;
}

TEST(ConfigTree, ProgramRoundTripsWhole)
{
    auto program = SampleProgram();
    const std::string text = Compact(*program);
    CZVNProgramCfg back;
    // Reading the compact text back and compacting again must give the same text.
    ASSERT_EQ(back.GetDictionary()->DeserializeFromString(text), 0);
    EXPECT_EQ(Compact(back), text);
    ASSERT_TRUE(back.GetMIDIRoutes()->GetControlRoutes()->GetRoutes().count(1234)) << "index above 999";
    auto note = zvncfg::EntryAs<CZVNMIDINoteRouteCfg>(back.GetMIDIRoutes()->GetNoteRoutes()->GetRoutes(), 3);
    ASSERT_TRUE(note);
    // After SetDefaults a note route carries 17 attributes. The two values checked next must come
    // back from the text as written.
    EXPECT_EQ(note->GetDictionary()->GetAttributes().size(), 17u);
    EXPECT_EQ(note->GetHiNoteLimit(), 127);
    EXPECT_EQ(note->GetProgramChange(), -1);
}

TEST(ConfigTree, CopiesShareNothingWithTheirSource)
{
    CZVNProgramBankCfg bank;
    bank.GetPrograms()[0] = SampleProgram();
    bank.GetBankInfo()->SetBankName("Mine");
    CZVNProgramBankCfg copy;
    // Assignment is used here. The device-list test shows that copy construction behaves
    // differently.
    copy = bank;
    EXPECT_EQ(Compact(copy), Compact(bank));
    auto copied = zvncfg::EntryAs<CZVNProgramCfg>(copy.GetPrograms(), 0);
    auto source = zvncfg::EntryAs<CZVNProgramCfg>(bank.GetPrograms(), 0);
    ASSERT_TRUE(copied && source);
    // The copied program is a different object. Clearing the copy's chains and routes and renaming
    // it must leave the source intact.
    EXPECT_NE(copied, source);
    copied->SetProgramName("Changed");
    copied->GetChainConfigs()->GetChainConfig().clear();
    copied->GetMIDIRoutes()->GetControlRoutes()->GetRoutes().clear();
    EXPECT_EQ(source->GetProgramName(), "Crunch \xC4\x8D");
    EXPECT_EQ(source->GetChainConfigs()->GetChainConfig().size(), 1u);
    EXPECT_EQ(source->GetMIDIRoutes()->GetControlRoutes()->GetRoutes().size(), 1u);

    CZVNPreferencesCfg prefs;
    prefs.GetOfflineProcessor()->SetBufferSize(64);
    prefs.GetVSTHostConfiguration()->GetVSTListItems().push_back(CZVNVSTModuleListItemCfg::Create());
    CZVNPreferencesCfg prefsCopy;
    prefsCopy = prefs;
    EXPECT_EQ(prefsCopy.GetOfflineProcessor()->GetBufferSize(), 64);
    // The offline processor and the plug-in list items are also cloned by assignment.
    EXPECT_NE(prefsCopy.GetOfflineProcessor(), prefs.GetOfflineProcessor());
    ASSERT_EQ(prefsCopy.GetVSTHostConfiguration()->GetVSTListItems().size(), 1u);
    EXPECT_NE(prefsCopy.GetVSTHostConfiguration()->GetVSTListItems()[0],
              prefs.GetVSTHostConfiguration()->GetVSTListItems()[0]);
}

TEST(ConfigTree, CopyConstructedDeviceListSharesDevicesAndCannotBeSerialised)
{
    CZVNMIDIDevicesCfg devices;
    auto device = std::make_shared<CZVNMIDIDeviceCfg>();
    device->SetDeviceName("Keys");
    devices.GetDevices()[0] = device;
    // Copy construction keeps the same device pointer, and the copy compacts to an empty dict.
    CZVNMIDIDevicesCfg shared(devices);
    EXPECT_EQ(shared.GetDevices().at(0), device);
    EXPECT_EQ(Compact(shared), "<dict />");
    CZVNMIDIDevicesCfg deep;
    // Assignment clones the device and serialises the same as the source.
    deep = devices;
    EXPECT_NE(deep.GetDevices().at(0), device);
    EXPECT_EQ(Compact(deep), Compact(devices));
}

TEST(ConfigTree, AudioPropertiesEquality)
{
    CZVNAudioPropertiesCfg a, b;
    EXPECT_TRUE(a == b) << "two unset rates are equal";
    b.SetDefaults();
    EXPECT_TRUE(a != b);
    a.SetDefaults();
    EXPECT_TRUE(a == b);

    // Each change alters one setting on y only. x != y then shows that equality compares that
    // setting, and the copy and assignment checks show that both carry it.
    struct Change {
        const char* name;
        std::function<void(CZVNAudioPropertiesCfg&)> apply;
    };
    const Change changes[] = {
        {"rate", [](auto& p) { p.SetSampleRate(48000.0); }},
        {"buffer", [](auto& p) { p.SetBufferSize(256); }},
        {"sample size", [](auto& p) { p.SetSampleSize(1); }},
        {"input latency", [](auto& p) { p.SetInputLatency(10); }},
        {"output latency", [](auto& p) { p.SetOutputLatency(10); }},
        {"format", [](auto& p) { p.SetSampleFormat("Int16"); }},
        {"input channel text", [](auto& p) { p.GetInputChannels()[0] = "Other"; }},
        {"output channels", [](auto& p) { p.GetOutputChannels()[1] = "Out 2"; }},
        {"preview order",
         [](auto& p) {
             p.SetPreviewChannels({1, 0});
         }},
        {"supported rates", [](auto& p) { p.SetSupportedSampleRates({44100}); }},
    };
    for (const auto& c : changes) {
        CZVNAudioPropertiesCfg x, y;
        x.SetDefaults();
        y.SetDefaults();
        // Both start with the same channel text, so the applied change is the only difference.
        x.GetInputChannels()[0] = "In 1";
        y.GetInputChannels()[0] = "In 1";
        c.apply(y);
        EXPECT_TRUE(x != y) << c.name;
        CZVNAudioPropertiesCfg copy(y);
        EXPECT_TRUE(copy == y) << c.name << ": copy constructor copies every setting";
        x = y;
        EXPECT_TRUE(x == y) << c.name << ": assignment copies every setting";
    }
    CZVNAudioPropertiesCfg copy(b);
    EXPECT_EQ(Compact(copy), "<dict />") << "a copy-constructed object declares no keys";
}

TEST(ConfigTree, RereadingKeepsSurvivingMapEntriesAndDropsTheOthers)
{
    CZVNMIDIControlRoutesCfg routes;
    auto kept = std::make_shared<CZVNMIDIControlRouteCfg>();
    routes.GetRoutes()[0] = kept;
    routes.GetRoutes()[12] = CZVNMIDIControlRouteCfg::Create();
    ASSERT_EQ(Compact(routes), "<dict><key>Route 000</key><dict /><key>Route 012</key><dict /></dict>");
    // The text names "Route 000" and the unpadded "Route 5" but not Route 012. Entry 0 keeps its
    // object and takes the new Control Max, entry 12 is dropped, and "Route 5" is read as index 5.
    ASSERT_EQ(routes.GetDictionary()->DeserializeFromString(
                  "<dict><key>Route 000</key><dict><key>Control Max</key><integer>100</integer></dict>"
                  "<key>Route 5</key><dict /></dict>"),
              0);
    EXPECT_EQ(routes.GetRoutes().size(), 2u);
    EXPECT_EQ(routes.GetRoutes().at(0), kept);
    EXPECT_EQ(kept->GetControlMax(), 100);
    EXPECT_TRUE(routes.GetRoutes().count(5));
}

TEST(ConfigTree, PreferencesFileLeavesTheOfflineProcessorAlone)
{
    kgtest::TempDir dir;
    const auto path = (dir.path() / "Preferences.plist").string();
    CZVNPreferencesCfg prefs;
    prefs.SetDefaults();
    prefs.GetOfflineProcessor()->SetSourceFilePath("/music/take.wav");
    ASSERT_EQ(prefs.GetDictionary()->SerializeToFile(path), 0);
    // The offline processor's settings are left out of the preferences file.
    EXPECT_EQ(ReadFile(path).find("Source File Path"), std::string::npos);
    prefs.GetOfflineProcessor()->SetBufferSize(128);
    // Reading the file back leaves the buffer size set after writing (128) and the source path
    // untouched.
    ASSERT_EQ(prefs.GetDictionary()->DeserializeFromFile(path), 0);
    EXPECT_EQ(prefs.GetOfflineProcessor()->GetBufferSize(), 128);
    EXPECT_EQ(prefs.GetOfflineProcessor()->GetSourceFilePath(), "/music/take.wav");
}

TEST(ConfigTree, HostilePreferencesLeaveTheTreeUnchanged)
{
    kgtest::TempDir dir;
    CZVNPreferencesCfg valid;
    valid.SetDefaults();
    const auto path = (dir.path() / "Preferences.plist").string();
    ASSERT_EQ(valid.GetDictionary()->SerializeToFile(path), 0);
    const std::string good = ReadFile(path);

    struct Case {
        const char* name;
        std::string text;
    };
    // Replaces the first occurrence in the good file. A missing pattern fails the test, and the
    // text is then returned unchanged.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            s.replace(at, from.size(), to);
        return s;
    };
    // Each damaged file must make reading return 1 and leave the compact text as it was, so a
    // failed read must not apply part of the file.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"bad number deep", replace("<integer>512</integer>", "<integer>5x12</integer>")},
        {"bad real deep", replace("<real>120</real>", "<real>fast</real>")},
        {"missing value at the end", replace("<integer>5001</integer>", "")},
        {"root is not plist", replace("<plist version=\"1.0\">", "<plistx version=\"1.0\">")},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        CZVNPreferencesCfg prefs;
        // Values unlike the defaults show that a failed read neither resets nor half-applies
        // anything.
        prefs.GetGeneralPreferences()->SetAudioDirectory("/keep");
        prefs.GetMIDIInterfaceConfiguration()->SetTempo(90.0);
        const std::string before = Compact(prefs);
        const auto bad = dir.Write(std::string(c.name) + ".plist", c.text).string();
        CapturedErrors errors;
        EXPECT_EQ(prefs.GetDictionary()->DeserializeFromFile(bad), 1) << c.name;
        EXPECT_EQ(Compact(prefs), before) << c.name;
    }

    // Unknown elements and values of the wrong kind are skipped, not fatal.
    CZVNPreferencesCfg prefs;
    // The inserted unknown element, string-valued Tempo and unknown array still let the read
    // return 0.
    ASSERT_EQ(prefs.GetDictionary()->DeserializeFromFile(
                  dir.Write("odd.plist", replace("<key>Tempo</key>", "<weird/><key>Tempo</key><string>x</string>"
                                                                     "<key>Unknown</key><array/><key>Tempo</key>"))
                      .string()),
              0);
    EXPECT_EQ(prefs.GetMIDIInterfaceConfiguration()->GetTempo(), kZVNUnsetDouble)
        << "the first Tempo holds a string and is skipped";
    // A setting elsewhere in the file is still read, showing that the skipped parts did not end
    // the read.
    EXPECT_EQ(prefs.GetASIOHostConfiguration()->GetAudioProperties()->GetBufferSize(), 512);
}

// The plug-in list is what a scan found: an entry of it that does not read
// costs that entry (the scan makes it again), never the user's settings.
TEST(ConfigTree, AnUnreadableScanCacheEntryIsDroppedAndEveryOtherSettingRead)
{
    kgtest::TempDir dir;
    CZVNPreferencesCfg stored;
    stored.SetDefaults();
    stored.GetGeneralPreferences()->SetAudioDirectory("/keep");
    auto& host = *stored.GetVSTHostConfiguration();
    host.SetVSTFolders({"/my/plug-ins/"});
    // Each plug-in has a distinct size, so a case can damage exactly one entry by replacing that
    // size's unique integer text.
    for (const auto& [path, size] :
         {std::pair{"/my/plug-ins/A.so", 111}, {"/my/plug-ins/B.so", 222}, {"/my/plug-ins/C.so", 333}}) {
        auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
        item->SetModulePath(path);
        item->SetEffectName(path);
        item->SetDate("2026-12-12, 22:52:35");
        item->SetSize(size);
        host.GetVSTListItems().push_back(item);
    }
    for (const auto& [path, size] : {std::pair{"/my/plug-ins/D.so", 444}, {"/my/plug-ins/E.so", 555}}) {
        auto failed = std::make_shared<CZVNVSTFailedItemCfg>();
        failed->SetModulePath(path);
        failed->SetSize(size);
        failed->SetReason("the plug-in crashed the scanner");
        host.GetVSTFailedItems().push_back(failed);
    }
    const auto path = (dir.path() / "Preferences.plist").string();
    ASSERT_EQ(stored.GetDictionary()->SerializeToFile(path), 0);
    const std::string good = ReadFile(path);
    // Unlike the earlier helper, this one takes the text to edit as an argument.
    const auto replace = [&](std::string s, const std::string& from, const std::string& to) {
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            s.replace(at, from.size(), to);
        return s;
    };
    // Collects the module paths of both lists in order, so stored and read lists can be compared
    // as one sequence.
    const auto listed = [](const CZVNVSTHostCfg& h) {
        std::vector<std::string> paths;
        for (const auto& e : h.GetVSTListItems())
            paths.push_back(std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(e)->GetModulePath());
        for (const auto& e : h.GetVSTFailedItems())
            paths.push_back(std::dynamic_pointer_cast<CZVNVSTFailedItemCfg>(e)->GetModulePath());
        return paths;
    };

    struct Case {
        const char* name;
        std::string text;
        const char* dropped;
    };
    // Each case damages one entry, and dropped names the only path that must be missing
    // afterwards; the last case damages a failed item instead of a listed one.
    const Case cases[] = {
        {"a size beyond 32 bits", replace(good, "<integer>222</integer>", "<integer>99999999999999999999</integer>"),
         "/my/plug-ins/B.so"},
        {"a size that is no number", replace(good, "<integer>222</integer>", "<integer>2x2</integer>"),
         "/my/plug-ins/B.so"},
        {"a key without its value", replace(good, "<integer>222</integer>", ""), "/my/plug-ins/B.so"},
        {"a failure's bad size", replace(good, "<integer>444</integer>", "<integer>4e4</integer>"),
         "/my/plug-ins/D.so"},
    };
    for (const auto& c : cases) {
        CZVNPreferencesCfg prefs;
        CapturedErrors errors;
        // The read must still succeed. GetLastError is printed only when it does not.
        ASSERT_EQ(prefs.GetDictionary()->DeserializeFromFile(dir.Write("bad.plist", c.text).string()), 0)
            << c.name << ": " << prefs.GetDictionary()->GetLastError();
        EXPECT_EQ(prefs.GetGeneralPreferences()->GetAudioDirectory(), "/keep") << c.name;
        EXPECT_EQ(prefs.GetASIOHostConfiguration()->GetAudioProperties()->GetBufferSize(), 512) << c.name;
        const auto& read = *prefs.GetVSTHostConfiguration();
        EXPECT_EQ(read.GetVSTFolders(), std::vector<std::string>{"/my/plug-ins/"}) << c.name;
        std::vector<std::string> expected = listed(host);
        // dropped is always one of the stored paths, so find locates it before erasing it.
        expected.erase(std::find(expected.begin(), expected.end(), c.dropped));
        EXPECT_EQ(listed(read), expected) << c.name << ": only the unreadable entry is dropped";
    }
}

std::string RunPython(const std::string& script, const std::string& path)
{
    // The script and path are wrapped in single quotes for the shell, so neither may contain a
    // single quote; the scripts here use only double quotes. Only standard output is returned.
    return kgtest::RunCommand("python3 -c '" + script + "' '" + path + "'").out;
}

bool HavePython()
{
    // As a static local, the probe runs once per test process, with its output discarded.
    static const bool have = std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
    return have;
}

TEST(ConfigTree, PreferencesAreReadableByPlistlib)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 with plistlib is not available";
    kgtest::TempDir dir;
    const auto path = (dir.path() / "Preferences.plist").string();
    CZVNPreferencesCfg prefs;
    prefs.SetDefaults();
    // The directory contains the XML special characters <, & and > along with escaped bytes, and
    // the script compares it with its own literal.
    prefs.GetGeneralPreferences()->SetAudioDirectory("/home/u/Hudba \xC4\x8D <&>");
    prefs.GetApplicationSpecificState()->GetState() = {'\x01', '\x02', '\xff'};
    prefs.GetVSTHostConfiguration()->GetVSTFolders() = {"/usr/lib/vst", "/opt/vst"};
    *prefs.GetCurrentProgram() = *SampleProgram();
    ASSERT_EQ(prefs.GetDictionary()->SerializeToFile(path), 0);

    const std::string script =
        "import plistlib, sys\n"
        "d = plistlib.load(open(sys.argv[1], \"rb\"))\n"
        "a = d[\"ASIO Host Configuration\"][\"Audio Properties\"]\n"
        "print(a[\"Sample Rate\"], a[\"Buffer Size\"], a[\"Preview Channels\"])\n"
        "print(d[\"General Preferences\"][\"Audio Directory\"] == \"/home/u/Hudba \\u010d <&>\")\n"
        "print(d[\"General Preferences\"][\"Reopen Last Program\"], d[\"MIDI Interface Configuration\"][\"Tempo\"])\n"
        "print(d[\"Application Specific State\"][\"State\"].hex())\n"
        "print(d[\"VST Host Configuration\"][\"VST Folders\"])\n"
        "p = d[\"Current Program\"]\n"
        "print(sorted(p[\"MIDI Routes\"][\"Control Routes\"].keys()), p[\"Chain Configs\"][\"Chain Config "
        "002\"][\"Input Levels\"])\n";
    // The expected lines are the default rate, buffer and preview channels, the directory match,
    // the reopen flag and tempo, the state bytes as hex, the folders in order, and the key "Route
    // 1234" with the chain's input levels.
    EXPECT_EQ(RunPython(script, path), "44100.0 512 [0, 1]\n"
                                       "True\n"
                                       "True 120.0\n"
                                       "0102ff\n"
                                       "['/usr/lib/vst', '/opt/vst']\n"
                                       "['Route 1234'] [1.0, 0.25]\n");
}

TEST(ConfigTree, PlistlibFilesAreReadHere)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 with plistlib is not available";
    kgtest::TempDir dir;
    const auto path = (dir.path() / "Preferences.plist").string();
    // plistlib wraps data in lines and indents with tabs.
    const std::string script = "import plistlib, sys\n"
                               "d = {\"Application Specific State\": {\"State\": bytes(range(200))},\n"
                               "     \"Network Configuration\": {\"Server Port\": 6000, \"Server Enabled\": True},\n"
                               "     \"MIDI Interface Configuration\": {\"Tempo\": 97.5, \"MIDI Inputs\": {\"Device "
                               "001\": {\"Device Name\": \"Keys\"}}}}\n"
                               "plistlib.dump(d, open(sys.argv[1], \"wb\"))\n";
    // The script prints nothing when the dump succeeds.
    ASSERT_EQ(RunPython(script, path), "");
    CZVNPreferencesCfg prefs;
    ASSERT_EQ(prefs.GetDictionary()->DeserializeFromFile(path), 0);
    const auto& state = prefs.GetApplicationSpecificState()->GetState();
    ASSERT_EQ(state.size(), 200u);
    // All 200 bytes are checked, so data that plistlib wraps over several lines must be joined
    // back exactly.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(uint8_t(state[size_t(i)]), i);
    EXPECT_EQ(prefs.GetNetworkConfiguration()->GetServerPort(), 6000);
    EXPECT_TRUE(bool(prefs.GetNetworkConfiguration()->GetServerEnabled()));
    EXPECT_EQ(prefs.GetMIDIInterfaceConfiguration()->GetTempo(), 97.5);
    // The key "Device 001" is read as index 1.
    auto keys =
        zvncfg::EntryAs<CZVNMIDIDeviceCfg>(prefs.GetMIDIInterfaceConfiguration()->GetMIDIInputs()->GetDevices(), 1);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->GetDeviceName(), "Keys");
}

} // namespace
