// The run command as a user starts it: a temporary home, the real program.
#include "CZVNASIOCfg.h"
#include "CZVNDictionary.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNPreferencesCfg.h"
#include "RootFakes.h"
#include "RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace kgtest;

namespace {

class RunTool : public ::testing::Test {
protected:
    /** The command line with the temporary home; `wrapper` runs the program. */
    std::string Command(const std::string& arguments, const std::string& wrapper = "") const
    {
        const char* binary = std::getenv("KG_BINARY_DIR");
        return "HOME='" + home.dir.folder() + "home' XDG_DATA_HOME='" + home.dir.folder() +
               "data' XDG_CONFIG_HOME='" + home.dir.folder() + "config' " + wrapper +
               std::string(binary ? binary : ".") + KG_RUN_COMMAND + " " + arguments;
    }
    std::string PreferenceFile() const { return home.dir.folder() + "data/Zelvorn/tonehost/Preferences.plist"; }

    TempHome home;
};

class RunOnDriver : public RunTool, public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(RunOnDriver, RunsForTheGivenTimeAndLeavesThePreferences)
{
    CZVNPreferencesCfg stored;
    stored.SetDefaults();
    stored.GetGeneralPreferences()->SetStartProcessing(true);
    stored.GetASIOHostConfiguration()->SetCurrentDriverName(GetParam());
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    ASSERT_EQ(stored.GetDictionary()->SerializeToFile(PreferenceFile()), 0);

    const auto run = RunCommand(Command("--seconds 2"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Engine stopped; preferences written to " + PreferenceFile()), std::string::npos)
        << run.out;
    CZVNPreferencesCfg written;
    ASSERT_EQ(written.GetDictionary()->DeserializeFromFile(PreferenceFile()), 0);
    EXPECT_EQ(written.GetASIOHostConfiguration()->GetCurrentDriverName(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Drivers, RunOnDriver, ::testing::Values("Null", "JACK"));

TEST_F(RunTool, StopsCleanlyOnSigtermAndSigint)
{
    for (const char* signal : {"TERM", "INT"}) {
        fs::remove_all(home.dir.folder() + "data");
        const auto run = RunCommand(Command("", "timeout --preserve-status -s " + std::string(signal) + " 1 "));
        EXPECT_EQ(run.status, 0) << signal << "\n" << run.out;
        EXPECT_TRUE(fs::exists(PreferenceFile())) << signal;
    }
}

TEST_F(RunTool, SafeModeAndUnreadablePreferencesAreTold)
{
    fs::create_directories(fs::path(PreferenceFile()).parent_path());
    std::ofstream(PreferenceFile()) << "garbage";
    const auto run = RunCommand(Command("--seconds 0.5 --safe-mode"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Error: The preferences file"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Info: Safe mode activated!"), std::string::npos) << run.out;
}

TEST_F(RunTool, RefusesUnknownArguments)
{
    for (const char* arguments : {"--seconds", "--seconds -1", "--seconds x", "--fast"})
        EXPECT_EQ(RunCommand(Command(arguments)).status, 2) << arguments;
}
