// tonehost-cli with VST 3 modules, as a user runs it: the scan lists our
// bundles (each probed in a child) and reports the failing ones, info shows
// a module's class, buses and parameter ids.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunCommand.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kCli = KG_TONEHOST_CLI;
const std::string kFixtures = KG_VST3_FIXTURES;

TEST(Vst3Cli, ScanListsBundlesAndReportsFailingModules)
{
    kgtest::TempDir folder;
    for (const char* bundle : {"KGTestGain.vst3", "KGTestGainSplit.vst3", "KGRaw_entry_fails.vst3"})
        fs::copy(kFixtures + "/" + bundle, folder.path() / bundle, fs::copy_options::recursive);
    const auto run = kgtest::RunCommand(kCli + " scan '" + folder.path().string() + "'");
    EXPECT_NE(run.out.find("<string>KG Test Gain</string>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("<string>KG Test Gain Split</string>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ModuleEntry failed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 plug-in(s) listed"), std::string::npos) << run.out;
}

TEST(Vst3Cli, InfoShowsTheClassAndItsController)
{
    const struct {
        const char* bundle;
        const char* controller;
    } cases[] = {{"KGTestGain.vst3", "the component itself"}, {"KGTestGainSplit.vst3", "separate class"}};
    for (const auto& c : cases) {
        const auto run = kgtest::RunCommand(kCli + " info '" + kFixtures + "/" + c.bundle + "'");
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(std::string("Controller:     ") + c.controller), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Channels:       2 in, 2 out"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Gain"), std::string::npos) << run.out;
    }
}

} // namespace
