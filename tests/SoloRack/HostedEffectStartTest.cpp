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

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = KG_VST2_FIXTURES;
// The fixture that writes a line to KG_FIXTURE_OPEN_LOG whenever its entry
// is called, and another one.
constexpr const char* kCounted = "KG Raw Pass";
constexpr const char* kOther = "KG Test Gain";

std::string Program(const char* name)
{
    return soloracktest::BinaryDir() + "/bin/" + name;
}

/** A user's home whose stored program hosts one of the two fixtures. */
class Home {
public:
    explicit Home(const std::string& stored)
    {
        fs::create_directories(dir_.path() / "plug-ins");
        fs::copy_file(kFixtures + "/KGRaw_pass.so", dir_.path() / "plug-ins" / "KGRaw_pass.so");
        fs::copy_file(kFixtures + "/KGTestGain.so", dir_.path() / "plug-ins" / "KGTestGain.so");
        fs::create_directories(dir_.path() / "runtime");
        fs::permissions(dir_.path() / "runtime", fs::perms::owner_all);
        CZVNPreferencesCfg preferences;
        preferences.SetDefaults();
        preferences.GetVSTHostConfiguration()->SetVSTFolders({dir_.folder() + "plug-ins"});
        fs::create_directories(fs::path(PreferenceFile()).parent_path());
        preferences.GetDictionary()->SerializeToFile(PreferenceFile());
        // A first start hosts it: the folder is scanned and the program
        // keeps the effect, so that the next start probes nothing.
        setup_ = kgtest::RunCommand(Shell() + Program("tonehost-cli") + " run --seconds 0.5 --effect '" + stored + "'");
        if (HostedEffect() != stored)
            setup_.status = -1;
        fs::remove(dir_.path() / "opened");
    }

    const kgtest::CommandRun& Setup() const { return setup_; }
    std::string PreferenceFile() const { return dir_.folder() + "data/Zelvorn/tonehost/Preferences.plist"; }
    /** The environment of the user's session, opening of kCounted logged. */
    std::vector<std::string> Environment() const
    {
        return {"HOME=" + dir_.folder() + "home", "XDG_DATA_HOME=" + dir_.folder() + "data",
                "XDG_CONFIG_HOME=" + dir_.folder() + "config", "XDG_RUNTIME_DIR=" + dir_.folder() + "runtime",
                "KG_FIXTURE_OPEN_LOG=" + dir_.folder() + "opened"};
    }
    std::string Shell() const
    {
        std::string text = "env";
        for (const std::string& entry : Environment())
            text += " '" + entry + "'";
        return text + " ";
    }
    /** How often kCounted was opened since the first start. */
    size_t Openings() const
    {
        std::ifstream log(dir_.path() / "opened");
        return size_t(std::count(std::istreambuf_iterator<char>(log), {}, '\n'));
    }

    /** The effect of the stored program's input content, marked when the
     *  plug-in host did not load it. */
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

private:
    kgtest::TempDir dir_;
    kgtest::CommandRun setup_;
};

struct Case {
    const char* name;
    const char* stored;
    const char* asked;
    /** How often kCounted is opened by the start. */
    size_t openings;
};

// The stored program of another effect is replaced before it is loaded: its
// plug-in is never opened, and the asked one is opened once, not loaded and
// then loaded again; the stored program of the asked effect is loaded once.
const Case kCases[] = {
    {"the stored effect is never opened", kCounted, kOther, 0},
    {"the asked effect is opened once", kOther, kCounted, 1},
    {"the stored program of the asked effect is loaded", kCounted, kCounted, 1},
};

/** Runs every case: `start` starts the program in the home, asking for the
 *  effect, and answers its output once it has ended. */
void ExpectOnlyTheAskedEffectOpened(const std::function<std::string(const Home&, const std::string&)>& start)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Home home(c.stored);
        ASSERT_EQ(home.Setup().status, 0) << home.Setup().out;
        const std::string output = start(home, c.asked);
        EXPECT_EQ(home.HostedEffect(), c.asked) << output;
        EXPECT_EQ(home.Openings(), c.openings) << output;
    }
}

TEST(HostedEffectStart, TheRunCommandOpensOnlyTheAskedEffect)
{
    ExpectOnlyTheAskedEffectOpened([](const Home& home, const std::string& asked) {
        const auto run = kgtest::RunCommand(home.Shell() + Program("tonehost-cli") + " run --seconds 0.5 --effect '" +
                                            asked + "'");
        EXPECT_EQ(run.status, 0) << run.out;
        return run.out;
    });
}

TEST(HostedEffectStart, TheWindowOpensOnlyTheAskedEffect)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run under scripts/with-services or xvfb-run)";
    ExpectOnlyTheAskedEffectOpened([](const Home& home, const std::string& asked) {
        // Written by replacing the file: read without throwing.
        const auto writtenAt = [&home] {
            std::error_code ec;
            return fs::last_write_time(home.PreferenceFile(), ec);
        };
        const auto written = writtenAt();
        std::vector<std::string> environment = home.Environment();
        environment.push_back("QT_QPA_PLATFORM=xcb");
        kgtest::ChildProcess program({Program("tonehost"), "--effect", asked}, environment);
        // The engine writes the preferences once its modules are configured,
        // the program's plug-in loaded; the window's default program follows
        // before the first event is handled.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (writtenAt() == written && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(writtenAt(), written) << "the engine did not start";
        EXPECT_EQ(program.Stop(SIGTERM), 0);
        return program.Output();
    });
}

} // namespace
