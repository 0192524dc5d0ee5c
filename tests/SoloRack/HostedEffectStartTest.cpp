// Starting with another effect than the stored program hosts, as a user does
// with "--effect": the real programs on a plug-in folder of the test's own.
#include "AppTestSupport.h"
#include "CZVNChainContentCfg.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNVSTHostCfg.h"
#include "ChildProcess.h"
#include "RunCommand.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = KG_VST2_FIXTURES;
// The fixture that writes a line to KG_FIXTURE_OPEN_LOG whenever its entry
// is called, and the one asked for instead.
constexpr const char* kStoredEffect = "KG Raw Pass";
constexpr const char* kAskedEffect = "KG Test Gain";

class HostedEffectStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home_.path() / "plug-ins");
        fs::copy_file(kFixtures + "/KGRaw_pass.so", home_.path() / "plug-ins" / "KGRaw_pass.so");
        fs::copy_file(kFixtures + "/KGTestGain.so", home_.path() / "plug-ins" / "KGTestGain.so");
        fs::create_directories(home_.path() / "runtime");
        fs::permissions(home_.path() / "runtime", fs::perms::owner_all);
        CZVNPreferencesCfg preferences;
        preferences.SetDefaults();
        preferences.GetVSTHostConfiguration()->SetVSTFolders({home_.folder() + "plug-ins"});
        fs::create_directories(fs::path(PreferenceFile()).parent_path());
        ASSERT_EQ(preferences.GetDictionary()->SerializeToFile(PreferenceFile()), 0);

        // A first start hosts the stored effect: the folder is scanned and
        // the program keeps it, so the next start probes nothing.
        const auto first = kgtest::RunCommand(Environment() + Program("tonehost-cli") + " run --seconds 0.5 --effect '" +
                                              kStoredEffect + "'");
        ASSERT_EQ(first.status, 0) << first.out;
        ASSERT_EQ(HostedEffect(), kStoredEffect) << first.out;
    }

    std::string PreferenceFile() const { return home_.folder() + "data/Zelvorn/tonehost/Preferences.plist"; }
    std::string OpenLog() const { return home_.folder() + "opened"; }
    std::vector<std::string> EnvironmentEntries() const
    {
        return {"HOME=" + home_.folder() + "home", "XDG_DATA_HOME=" + home_.folder() + "data",
                "XDG_CONFIG_HOME=" + home_.folder() + "config", "XDG_RUNTIME_DIR=" + home_.folder() + "runtime"};
    }
    std::string Environment() const
    {
        std::string text = "env";
        for (const std::string& entry : EnvironmentEntries())
            text += " '" + entry + "'";
        return text + " ";
    }
    static std::string Program(const char* name) { return soloracktest::BinaryDir() + "/bin/" + name; }

    /** The effect of the stored program's input content; "loaded" is
     *  appended when the plug-in host loaded it. */
    std::string HostedEffect() const
    {
        CZVNPreferencesCfg stored;
        if (stored.GetDictionary()->DeserializeFromFile(PreferenceFile()) != 0)
            return "unreadable";
        const auto& contents = stored.GetCurrentProgram()->GetChainContents()->GetChainContent();
        const auto input = contents.find(0);
        const auto content =
            input == contents.end() ? nullptr : std::dynamic_pointer_cast<CZVNChainContentCfg>(input->second);
        const auto effect = content ? content->GetEffectModules().find(0) : ZVNObjectMap::const_iterator();
        if (!content || effect == content->GetEffectModules().end())
            return "none";
        const auto& module = dynamic_cast<const CZVNEffectModuleCfg&>(*effect->second);
        return module.GetName() + (bool(module.GetLoaded() == true) ? "" : " (not loaded)");
    }

    /** The plug-in asked for is hosted, and the stored one was never opened:
     *  not loaded to be unloaded at once, nor probed. */
    void ExpectOnlyTheAskedEffectOpened(const std::string& output) const
    {
        EXPECT_EQ(HostedEffect(), kAskedEffect) << output;
        EXPECT_FALSE(fs::exists(OpenLog())) << "the stored effect was opened\n" << output;
    }

    kgtest::TempDir home_;
};

TEST_F(HostedEffectStart, TheRunCommandNeverLoadsTheStoredEffect)
{
    const auto run = kgtest::RunCommand(Environment() + "KG_FIXTURE_OPEN_LOG='" + OpenLog() + "' " +
                                        Program("tonehost-cli") + " run --seconds 0.5 --effect '" + kAskedEffect +
                                        "'");
    ASSERT_EQ(run.status, 0) << run.out;
    ExpectOnlyTheAskedEffectOpened(run.out);
}

TEST_F(HostedEffectStart, TheStoredProgramOfTheAskedEffectIsLoadedOnce)
{
    const auto run = kgtest::RunCommand(Environment() + "KG_FIXTURE_OPEN_LOG='" + OpenLog() + "' " +
                                        Program("tonehost-cli") + " run --seconds 0.5 --effect '" + kStoredEffect +
                                        "'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(HostedEffect(), kStoredEffect) << run.out;
    EXPECT_EQ(kgtest::RunCommand("cat '" + OpenLog() + "'").out, "open\n") << run.out;
}

TEST_F(HostedEffectStart, TheWindowNeverLoadsTheStoredEffect)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run under scripts/with-services or xvfb-run)";
    // Written by replacing the file: read without throwing.
    const auto writtenAt = [this] {
        std::error_code ec;
        return fs::last_write_time(PreferenceFile(), ec);
    };
    const auto written = writtenAt();
    std::vector<std::string> environment = EnvironmentEntries();
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back("KG_FIXTURE_OPEN_LOG=" + OpenLog());
    kgtest::ChildProcess program({Program("tonehost"), "--effect", kAskedEffect}, environment);
    // The engine writes the preferences once its modules are configured,
    // the program's plug-in loaded.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (writtenAt() == written && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(writtenAt(), written) << "the engine did not start\n" << program.Output();
    ASSERT_EQ(program.Stop(SIGTERM), 0) << program.Output();
    ExpectOnlyTheAskedEffectOpened(program.Output());
}

} // namespace
