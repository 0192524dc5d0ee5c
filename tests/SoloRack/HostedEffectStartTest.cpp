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
#include <map>
#include <regex>
#include <sstream>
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
    const kgtest::TempDir& Folder() const { return dir_; }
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

// One start of the window as a user makes it, on a display of its own:
// every box is answered with Return, and once the engine has written the
// preferences (it has started) the window is closed with SIGTERM.
constexpr const char* kWindowStart = R"sh(set -u
prefs="$XDG_DATA_HOME/Zelvorn/tonehost/Preferences.plist"
inode() { stat -c %i "$prefs" 2>/dev/null; }
before=$(inode)
"$@" >run.log 2>&1 &
pid=$!
for i in $(seq 600); do
  # A box is a dialog window; it may show before the main window does.
  for window in $(xdotool search --onlyvisible --name '^kolGren Free$' 2>/dev/null); do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      xdotool windowfocus --sync "$window" key Return && echo "$window" >>answered
    fi
  done
  [ "$(inode)" != "$before" ] && break
  # Asked to stop once a box was answered (a start that writes nothing).
  [ -n "${STOP_AFTER_BOX:-}" ] && grep -q . answered 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
kill -TERM $pid
wait $pid
code=$?
cat run.log
exit $code
)sh";

bool CommandOnPath(const char* name)
{
    return kgtest::RunCommand(std::string("command -v ") + name).status == 0;
}

/** Every file under the user's configuration and data folders, by path. */
std::map<std::string, std::string> StoredFiles(const Home& home)
{
    std::map<std::string, std::string> files;
    for (const char* folder : {"config", "data"}) {
        for (const auto& entry : fs::recursive_directory_iterator(home.Folder().path() / folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().string()] = bytes.str();
        }
    }
    return files;
}

/** How one program is started in a home with further arguments. */
struct Starter {
    const char* name;
    bool window;
    std::function<kgtest::CommandRun(const Home&, const std::string& arguments)> start;
    /** The exit status of a start asking for an effect that cannot be found. */
    int refusedStatus;
};

// A mistyped effect (one the scanned plug-ins do not offer) is refused
// before anything of what was stored changes: the window says so and hosts
// the stored effect, the run command stops; every stored file stays as it
// was, and the next plain start hosts the stored effect with its settings.
TEST(HostedEffectStart, AnEffectThatCannotBeFoundChangesNothingStored)
{
    const Starter starters[] = {
        {"the run command", false,
         [](const Home& home, const std::string& arguments) {
             return kgtest::RunCommand(home.Shell() + Program("tonehost-cli") + " run --seconds 0.5 " + arguments);
         },
         1},
        {"the window", true,
         [](const Home& home, const std::string& arguments) {
             return kgtest::RunCommand("cd '" + home.Folder().folder() + "' && " + home.Shell() +
                                       "QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp' "
                                       "sh start.sh '" +
                                       Program("tonehost") + "' " + arguments);
         },
         0},
    };
    for (const Starter& starter : starters) {
        SCOPED_TRACE(starter.name);
        // (The window comes last: without the tools to answer its box the
        // rest of the test is skipped.)
        if (starter.window && (!CommandOnPath("xvfb-run") || !CommandOnPath("xdotool")))
            GTEST_SKIP() << "xvfb-run and xdotool are needed to answer the window's box";
        const Home home(kOther);
        ASSERT_EQ(home.Setup().status, 0) << home.Setup().out;
        home.Folder().Write("start.sh", kWindowStart);
        // A first start stores what the program keeps of its own.
        const auto first = starter.start(home, "--effect '" + std::string(kOther) + "'");
        ASSERT_EQ(first.status, 0) << first.out;
        ASSERT_EQ(home.HostedEffect(), kOther) << first.out;
        const auto stored = StoredFiles(home);

        const auto mistyped = starter.start(home, "--effect 'KG Tset Gain'");
        EXPECT_EQ(mistyped.status, starter.refusedStatus) << mistyped.out;
        EXPECT_NE(mistyped.out.find("Cannot find plug-in: KG Tset Gain!"), std::string::npos) << mistyped.out;
        EXPECT_TRUE(StoredFiles(home) == stored) << "a stored file changed\n" << mistyped.out;

        const auto plain = starter.start(home, "");
        EXPECT_EQ(plain.status, 0) << plain.out;
        EXPECT_EQ(plain.out.find("Cannot find plug-in"), std::string::npos) << plain.out;
        EXPECT_EQ(home.HostedEffect(), kOther) << plain.out;
        EXPECT_TRUE(StoredFiles(home) == stored) << "the stored effect's settings changed\n" << plain.out;
    }
}

// A stored program hand-edited into one that can never sound (an output
// chain of a type the engine does not know) is refused when the window
// starts: the window says why, and the program, with the hosted effect's
// settings, stays in the file as the user has to mend it, instead of the
// default program taking its place when the window closes.
TEST(HostedEffectStart, AStoredProgramThatCannotSoundStaysInTheFile)
{
    if (!CommandOnPath("xvfb-run") || !CommandOnPath("xdotool") || !CommandOnPath("xprop"))
        GTEST_SKIP() << "xvfb-run, xdotool and xprop are needed to answer the window's box";
    const Home home(kOther);
    ASSERT_EQ(home.Setup().status, 0) << home.Setup().out;
    std::string stored;
    {
        std::ifstream in(home.PreferenceFile(), std::ios::binary);
        stored.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::regex outputType(R"((<key>Chain Type</key>\s*)<string>Output</string>)");
    ASSERT_TRUE(std::regex_search(stored, outputType)) << stored;
    stored = std::regex_replace(stored, outputType, "$1<string>Outptu</string>");
    home.Folder().Write("data/Zelvorn/tonehost/Preferences.plist", stored);
    home.Folder().Write("start.sh", kWindowStart);

    const auto run = kgtest::RunCommand("cd '" + home.Folder().folder() + "' && " + home.Shell() +
                                        "STOP_AFTER_BOX=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x1024x24 "
                                        "-nolisten tcp' sh start.sh '" +
                                        Program("tonehost") + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("The program cannot sound"), std::string::npos) << run.out;
    std::ifstream in(home.PreferenceFile(), std::ios::binary);
    const std::string after(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(after == stored) << "the stored program was replaced\n" << run.out;
}

} // namespace
