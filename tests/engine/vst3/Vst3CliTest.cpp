// tonehost-cli with VST 3 modules, as a user runs it: the scan lists our
// bundles (each probed in a child) and reports the failing ones, info shows
// a module's class, buses and parameter ids.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RunCommand.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kCli = KG_TONEHOST_CLI;
const std::string kFixtures = KG_VST3_FIXTURES;

// Two working bundles and one whose module entry fails are scanned together. The plist output must
// name both effects and report the failure. The count line must say 2, so the failing bundle is
// reported but not counted as listed.
TEST(Vst3Cli, ScanListsBundlesAndReportsFailingModules)
{
    kgtest::TempDir folder;
    // The copy must be recursive because a bundle is a folder and its library sits two folders
    // down, in Contents/x86_64-linux.
    for (const char* bundle : {"KGTestGain.vst3", "KGTestGainSplit.vst3", "KGRaw_entry_fails.vst3"})
        fs::copy(kFixtures + "/" + bundle, folder.path() / bundle, fs::copy_options::recursive);
    // The folder is wrapped in single quotes so the shell passes it as one argument, even if the
    // temporary path holds spaces.
    const auto run = kgtest::RunCommand(kCli + " scan --plist '" + folder.path().string() + "'");
    EXPECT_NE(run.out.find("<string>KG Test Gain</string>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("<string>KG Test Gain Split</string>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ModuleEntry failed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 plug-in(s) listed"), std::string::npos) << run.out;
}

TEST(Vst3Cli, ScanPrintsATableWithEachPlugInsKindAndTheFilesThatFailed)
{
    kgtest::TempDir folder;
    for (const char* bundle : {"KGTestGain.vst3", "KGRaw_entry_fails.vst3"})
        fs::copy(kFixtures + "/" + bundle, folder.path() / bundle, fs::copy_options::recursive);
    // Without --plist the scan prints a table instead. The test checks for a NAME header, no plist
    // at all, a row for the gain bundle and a section for failed files.
    const auto run = kgtest::RunCommand(kCli + " scan '" + folder.path().string() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("NAME"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("<plist"), std::string::npos) << run.out;
    // The row is found by name, the column gap and the kind together, so a change to the table's
    // spacing breaks this lookup.
    const size_t row = run.out.find("KG Test Gain  VST 3");
    ASSERT_NE(row, std::string::npos) << run.out;
    // Only this row is cut out, up to its newline, so the path check below cannot match the same
    // path printed elsewhere in the output.
    const std::string line = run.out.substr(row, run.out.find('\n', row) - row);
    // folder() is joined to the bundle name with no separator added, so the row must hold exactly
    // that string.
    EXPECT_NE(line.find(folder.folder() + "KGTestGain.vst3"), std::string::npos) << line;
    const size_t failed = run.out.find("Files that yielded no plug-in:");
    ASSERT_NE(failed, std::string::npos) << run.out;
    // The search starts at the failure heading, so the failing bundle must be listed under it,
    // followed by ": " and a reason.
    EXPECT_NE(run.out.find(folder.folder() + "KGRaw_entry_fails.vst3: ", failed), std::string::npos) << run.out;
}

// info is given each fixture bundle by path. The gain bundle's controller is the component itself,
// while the split bundle's is a separate class. Both must report two channels in, two out and a
// Gain parameter.
TEST(Vst3Cli, InfoShowsTheClassAndItsController)
{
    const struct {
        const char* bundle;
        const char* controller;
    } cases[] = {{"KGTestGain.vst3", "the component itself"}, {"KGTestGainSplit.vst3", "separate class"}};
    for (const auto& c : cases) {
        const auto run = kgtest::RunCommand(kCli + " info '" + kFixtures + "/" + c.bundle + "'");
        ASSERT_EQ(run.status, 0) << run.out;
        // The padding after the label is part of the match.
        EXPECT_NE(run.out.find(std::string("Controller:     ") + c.controller), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Channels:       2 in, 2 out"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Gain"), std::string::npos) << run.out;
    }
}

// A VST 2 and a VST 3 module with the same effect name sit in one folder. Asking info by that name
// must fail and list both files with their kinds, while asking by the bundle's path must succeed.
TEST(Vst3Cli, ANameOfTwoKindsIsAnsweredWithBothFiles)
{
    kgtest::TempDir home;
    const std::string plugIns = home.folder() + "plugins";
    fs::create_directories(plugIns);
    fs::copy_file(std::string(KG_VST2_FIXTURES) + "/KGTestGain.so", plugIns + "/KGTestGain.so");
    fs::copy(kFixtures + "/KGTestGain.vst3", plugIns + "/KGTestGain.vst3", fs::copy_options::recursive);
    // tonehost's preferences name the one plug-in folder.
    fs::create_directories(home.path() / "data/Zelvorn/tonehost");
    // A preferences file under the temporary XDG_DATA_HOME names only this plug-in folder.
    std::ofstream(home.path() / "data/Zelvorn/tonehost/Preferences.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>VST Host "
           "Configuration</key><dict><key>VST Folders</key><array><string>"
        << plugIns << "</string></array></dict></dict></plist>\n";
    // HOME, XDG_DATA_HOME and VST_PATH are set for the command alone, so the tool reads this
    // temporary home and folder instead of the user's.
    const std::string environment = "HOME='" + home.path().string() + "' XDG_DATA_HOME='" + home.folder() +
                                    "data' VST_PATH='" + plugIns + "' ";
    // 2>&1 brings the error text into out, where the two file lines are looked for.
    const auto byName = kgtest::RunCommand(environment + kCli + " info 'KG Test Gain' 2>&1");
    // A name matching two files is an error, so the exit status is nonzero.
    EXPECT_NE(byName.status, 0) << byName.out;
    EXPECT_NE(byName.out.find("VST 2  " + plugIns + "/KGTestGain.so"), std::string::npos) << byName.out;
    EXPECT_NE(byName.out.find("VST 3  " + plugIns + "/KGTestGain.vst3"), std::string::npos) << byName.out;
    const auto byPath = kgtest::RunCommand(environment + kCli + " info '" + plugIns + "/KGTestGain.vst3' 2>&1");
    EXPECT_EQ(byPath.status, 0) << byPath.out;
    EXPECT_NE(byPath.out.find("Controller:"), std::string::npos) << "the VST 3 module's own info\n" << byPath.out;
}

} // namespace
