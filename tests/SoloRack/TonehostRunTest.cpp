// Whole runs of tonehost with the stand-in engine (tonehost-fake), as a user
// starts it: offscreen, and on an X display where the test needs one.
#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "RunCommand.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// Text the refused second instance shows, both printed and in a box.
const char* kAlreadyRunning = "Another instance of the kolGren Free application is already running!";

// An empty part always counts as found.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A missing file gives an empty string, because nothing is read from the unopened stream.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Relies on the shell's command -v, whose status is 0 only when the name is found.
bool HaveCommand(const char* name)
{
    return kgtest::RunCommand(std::string("command -v ") + name).status == 0;
}

class TonehostRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test has its own folder; the runtime folder gets owner-only permissions, as the XDG
        // base directory rules ask of a runtime folder.
        std::filesystem::create_directories(folder_.path() / "runtime");
        std::filesystem::permissions(folder_.path() / "runtime", std::filesystem::perms::owner_all);
        program_ = soloracktest::BinaryDir() + "/tests/tonehost-fake";
    }

    // The environment of one user session in the temporary folder.
    std::string Env(const std::string& platform = "offscreen") const
    {
        // Locale variables are cleared and LANG is set to C.UTF-8, so English texts are checked. A
        // test that passes LANG in its settings overrides it, because env takes the later
        // assignment. Settings and the runtime folder, where the instance guard's lock lives, stay
        // inside the test folder.
        return std::string("env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C.UTF-8 ") + "XDG_RUNTIME_DIR='" +
               folder_.folder() + "runtime' XDG_CONFIG_HOME='" + folder_.folder() +
               "config' QT_QPA_PLATFORM=" + platform + " ";
    }

    kgtest::CommandRun Run(const std::string& settings, const std::string& args = "",
                           const std::string& platform = "offscreen") const
    {
        // `settings` are VAR=value words added after the base environment; timeout ends a hung run
        // after 30 seconds. Paths are wrapped in single quotes, so they must not contain one.
        return Shell(Env(platform) + settings + " timeout 30 '" + program_ + "' " + args);
    }

    // Runs a shell script in the temporary folder.
    kgtest::CommandRun Shell(const std::string& script) const
    {
        // The braces run the whole script after cd, and its status is that of the script's last
        // command.
        return kgtest::RunCommand("cd '" + folder_.folder() + "' && { " + script + "; }");
    }

    // Starts a first instance in the background and waits until its window is up.
    std::string StartFirst(const std::string& settings, const std::string& args = "") const
    {
        // Returns script text for Shell rather than running anything. The first instance's output
        // goes to first.log and its pid to $first; the loop polls for READY up to 100 times at 0.1
        // s, about 10 s, and carries on even if READY never appears.
        return Env() + settings + " '" + program_ + "' " + args + " > first.log 2>&1 & first=$!; " +
               "for i in $(seq 100); do grep -q READY first.log && break; sleep 0.1; done; ";
    }

    kgtest::TempDir folder_;
    std::string program_;
};

TEST_F(TonehostRun, StatusFollowsRunningAndClosingStopsTheDriver)
{
    // Both delays are counted from the fake's READY line: power on at 200 ms, close at 800 ms.
    const auto run = Run("KG_FAKE_POWER_ON_MS=200 KG_FAKE_QUIT_MS=800");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    EXPECT_TRUE(Has(out, "ENGINE: program hosts \"kolGren Free\"")) << out;
    const auto off = out.find("STATUS: Power Off");
    const auto start = out.find("ENGINE: DriverStart");
    const auto on = out.find("STATUS: Power On");
    const auto stop = out.find("ENGINE: DriverStop");
    ASSERT_NE(off, std::string::npos) << out;
    ASSERT_NE(on, std::string::npos) << out;
    // Positions in the output fix the order: Power Off status, driver start, Power On status,
    // driver stop.
    EXPECT_LT(off, start);
    EXPECT_LT(start, on);
    EXPECT_LT(on, stop);
    EXPECT_TRUE(Has(out, "ENGINE: stopped")) << out;
    EXPECT_TRUE(Has(out, "EXIT: 0")) << out;

    const auto settings = folder_.path() / "config" / "Zelvorn";
    // Window position must be saved in the program's own settings file, and nothing may be written
    // to a file named after the plug-in library.
    EXPECT_TRUE(Has(ReadFile(settings / "tonehost.conf"), "MainWndPos"));
    EXPECT_FALSE(std::filesystem::exists(settings / "kolGren Free.conf")) << "the plug-in library's file";
}

TEST_F(TonehostRun, TheEffectOptionIsHostedAndKeptForLaterStarts)
{
    auto run = Run("KG_FAKE_QUIT_MS=200", "--effect MVerb-vst");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "ENGINE: program hosts \"MVerb-vst\"")) << run.out;
    // The second run passes no option, so the hosted effect can only come from the stored
    // EffectName.
    run = Run("KG_FAKE_QUIT_MS=200");
    EXPECT_TRUE(Has(run.out, "ENGINE: program hosts \"MVerb-vst\"")) << run.out;
    EXPECT_TRUE(Has(ReadFile(folder_.path() / "config" / "Zelvorn" / "tonehost.conf"), "EffectName=MVerb-vst"));
}

TEST_F(TonehostRun, ASecondInstanceSaysSoAndExitsWithZero)
{
    // The second instance runs in the foreground and its status is echoed as SECOND=...; the first
    // is then sent SIGTERM by kill, and its log is printed afterwards. Text before SECOND= is
    // therefore the second's, and text after it is the first's.
    const auto run = Shell(StartFirst("KG_FAKE_QUIT_MS=5000") + Env() + "timeout 30 '" + program_ +
                           "'; echo \"SECOND=$?\"; kill $first; wait $first; cat first.log");
    const std::string second = run.out.substr(0, run.out.find("SECOND="));
    EXPECT_TRUE(Has(run.out, "SECOND=0")) << run.out;
    EXPECT_TRUE(Has(second, kAlreadyRunning)) << run.out;
    EXPECT_TRUE(Has(second, std::string("BOX: ") + kAlreadyRunning)) << run.out;
    EXPECT_FALSE(Has(second, "ENGINE: started")) << "the second instance starts nothing";
    // The first one ends cleanly on SIGTERM, as when its window is closed.
    const std::string first = run.out.substr(run.out.find("SECOND="));
    EXPECT_TRUE(Has(first, "ENGINE: DriverStop")) << run.out;
    EXPECT_TRUE(Has(first, "EXIT: 0")) << run.out;
}

TEST_F(TonehostRun, ARefusedSecondInstanceKeepsTheStoredEffect)
{
    const auto conf = folder_.path() / "config" / "Zelvorn" / "tonehost.conf";
    // The refused instance asks for a different effect; the stored name must still be the first
    // instance's.
    const auto run = Shell(StartFirst("KG_FAKE_QUIT_MS=5000", "--effect MVerb-vst") + Env() + "timeout 30 '" +
                           program_ + "' --effect 3BandEQ-vst; kill $first; wait $first");
    ASSERT_TRUE(Has(run.out, kAlreadyRunning)) << run.out;
    EXPECT_TRUE(Has(ReadFile(conf), "EffectName=MVerb-vst")) << ReadFile(conf);
    // The next plain start hosts what the first instance hosted.
    const auto next = Run("KG_FAKE_QUIT_MS=200");
    EXPECT_TRUE(Has(next.out, "ENGINE: program hosts \"MVerb-vst\"")) << next.out;
}

TEST_F(TonehostRun, OneSignalClosesTheWindowAsItsCloseButtonDoes)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run under scripts/with-services or xvfb-run)";
    struct Case {
        const char* name;
        std::string settings;
        std::string shown;
        int signal;
    };
    // Each case gives the output line to wait for before signalling, so the signal arrives in a
    // known state.
    const Case cases[] = {
        {"SIGTERM to the window", "", "READY", SIGTERM},
        {"Ctrl+C", "", "READY", SIGINT},
        // The signal comes while a box of the engine's start runs its own
        // event loop, before the application's loop has begun.
        {"SIGTERM while a start-up message box is open", "KG_FAKE_KEEP_BOXES=1 KG_FAKE_START_ERROR='No driver here.' ",
         "BOX: No driver here.", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kgtest::ChildProcess run(
            {"/bin/sh", "-c",
             "cd '" + folder_.folder() + "' && exec " + Env("xcb") + c.settings + "'" + program_ + "'"});
        ASSERT_TRUE(run.WaitForOutput(c.shown, 60)) << run.Output();
        // Stop waits half a minute at most, then kills and answers -1.
        EXPECT_EQ(run.Stop(c.signal), 0) << run.Output();
        EXPECT_TRUE(Has(run.Output(), "ENGINE: DriverStop")) << run.Output();
        EXPECT_TRUE(Has(run.Output(), "ENGINE: stopped")) << run.Output();
        EXPECT_TRUE(Has(run.Output(), "EXIT: 0")) << run.Output();
    }
}

TEST_F(TonehostRun, AKilledFirstInstanceDoesNotLockOutTheNext)
{
    // SIGKILL gives the first instance no chance to clean up. The next start must still get the
    // guard, since the file left behind is locked again rather than taken as proof of a running
    // instance.
    const auto run = Shell(StartFirst("") + "kill -9 $first; wait $first; " + Env() +
                           "KG_FAKE_QUIT_MS=200 timeout 30 '" + program_ + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(Has(run.out, kAlreadyRunning)) << run.out;
    EXPECT_TRUE(Has(run.out, "ENGINE: started")) << run.out;
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "runtime" / "Pellmoor_APP.lock"))
        << "the guard's file is left behind by the killed instance and locked again";
}

TEST_F(TonehostRun, CzechSystemLanguageLoadsTheCzechTranslation)
{
    // This LANG comes after the base C.UTF-8 and replaces it; the Czech Power Off status text is
    // expected.
    const auto run = Run("LANG=cs_CZ.UTF-8 KG_FAKE_QUIT_MS=200");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "STATUS: Vypnuto")) << run.out;
}

TEST_F(TonehostRun, TheWindowTakesTheEditorsSizeOnX11)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run under scripts/with-services or xvfb-run)";
    const auto run = Run("KG_FAKE_EDITOR=600x400 KG_FAKE_QUIT_MS=1000", "", "xcb");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "ENGINE: editor window")) << run.out;
    EXPECT_FALSE(Has(run.out, "ENGINE: X error")) << run.out;
    // fixed=1 means minimum and maximum sizes are equal; the central area must match the editor's
    // 600x400.
    const std::regex shape("WINDOW: 600x(\\d+) menu=(\\d+) status=(\\d+) central=600x400 fixed=1");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match, shape)) << run.out;
    // Window height must be the editor's 400 plus the menu bar and status bar heights, e.g. 400 +
    // 30 + 20 = 450.
    EXPECT_EQ(std::stoi(match[1]), 400 + std::stoi(match[2]) + std::stoi(match[3])) << run.out;
}

TEST_F(TonehostRun, ShiftHeldAtStartSelectsSafeMode)
{
    if (!HaveCommand("xvfb-run") || !HaveCommand("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed to hold Shift on a display of the test's own";
    // A display of its own, so a held Shift reaches no other test; -noreset
    // keeps the key held when xdotool, the only client yet, disconnects.
    folder_.Write("safe.sh", "xdotool keydown Shift_L\n" + Env("xcb") + "KG_FAKE_QUIT_MS=300 timeout 30 '" + program_ +
                                 "'\ncode=$?\nxdotool keyup Shift_L\nexit $code\n");
    const auto run = Shell("xvfb-run -a -s '-screen 0 1024x768x24 -nolisten tcp -noreset' sh safe.sh");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "ENGINE: started in safe mode")) << run.out;
    EXPECT_TRUE(Has(run.out, "BOX: Safe mode activated!")) << run.out;
}

TEST_F(TonehostRun, ShortcutsWorkWhileThePointerIsOverTheEditor)
{
    if (!HaveCommand("xvfb-run") || !HaveCommand("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed to type on a display of the test's own";
    // The fake's editor asks for keys, as a plug-in's does; the pointer rests
    // on it while the shortcuts are typed, first with Num Lock on.
    folder_.Write("keys.sh", Env("xcb") + "KG_FAKE_EDITOR=600x400 KG_FAKE_QUIT_MS=8000 timeout 30 '" + program_ +
                                 "' > keys.log 2>&1 &\n"
                                 "for i in $(seq 100); do grep -q 'editor window' keys.log && break; sleep 0.1; done\n"
                                 "editor=$(sed -n 's/.*editor window \\([0-9]*\\).*/\\1/p' keys.log | tail -1)\n"
                                 "sleep 0.5\n"
                                 "xdotool mousemove --window \"$editor\" 300 200 key Num_Lock key ctrl+comma key "
                                 "Num_Lock key m\n"
                                 "for i in $(seq 50); do grep -q 'actionMIDI_Control_Routes' keys.log && break; sleep "
                                 "0.1; done\n"
                                 "kill %1; wait; cat keys.log\n");
    const auto run = Shell("xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp -noreset' sh keys.sh");
    ASSERT_TRUE(Has(run.out, "ENGINE: editor window")) << run.out;
    // The test expects Ctrl+comma to open Preferences and M to open the control routes dialog,
    // even with the pointer over the editor.
    EXPECT_TRUE(Has(run.out, "ACTION: actionPreferences")) << run.out;
    EXPECT_TRUE(Has(run.out, "ACTION: actionMIDI_Control_Routes")) << run.out;
}

TEST_F(TonehostRun, WithoutShiftThereIsNoSafeMode)
{
    const auto run = Run("KG_FAKE_QUIT_MS=200");
    // The trailing newline keeps "started in safe mode" from matching.
    EXPECT_TRUE(Has(run.out, "ENGINE: started\n")) << run.out;
    EXPECT_FALSE(Has(run.out, "Safe mode activated!")) << run.out;
}

} // namespace

namespace {

// tonehost itself, with the engine of this build, hosting a Debian VST 2
// plug-in on the JACK server, as the demo runs it.
TEST(TonehostLive, HostsADebianPlugInsEditorAndRunsOnJack)
{
    // Needs a display, a running JACK server and the installed Debian plug-in; otherwise it skips.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run under scripts/with-services or xvfb-run)";
    if (!kgtest::JackServerRuns())
        GTEST_SKIP() << "no JACK server runs (scripts/with-services starts a dummy one)";
    if (!std::filesystem::exists("/usr/lib/vst/MVerb-vst.so"))
        GTEST_SKIP() << "the Debian plug-in MVerb (dpf-plugins-vst) is not installed";
    kgtest::TempDir out;
    // A plug-in folder of the test's own with MVerb alone: the machine's
    // plug-in folders are no part of the test.
    std::filesystem::create_directories(out.path() / "plug-ins");
    // A link in a folder of the test's own means the scan finds this one plug-in only.
    std::filesystem::create_symlink("/usr/lib/vst/MVerb-vst.so", out.path() / "plug-ins" / "MVerb-vst.so");
    // The source folder falls back to the parent of the build folder when KG_SOURCE_DIR is unset.
    const std::string source = std::getenv("KG_SOURCE_DIR") != nullptr
                                   ? std::getenv("KG_SOURCE_DIR")
                                   : (std::filesystem::path(soloracktest::BinaryDir()) / "..").string();
    // The script plays for one second from the given plug-in folder and leaves a log, a port list
    // and a screenshot in the output folder; it prints the screenshot's size.
    const auto run =
        kgtest::RunCommand("SECONDS_PLAYING=1 PLUGIN_FOLDER='" + out.folder() + "plug-ins' '" + source +
                           "/scripts/tonehost-shot' '" + soloracktest::BinaryDir() + "' '" + out.folder() + "'");
    const std::string log = ReadFile(out.path() / "tonehost.log");
    ASSERT_EQ(run.status, 0) << run.out << log;
    // An output port under the program's JACK client name shows that it ran on the server.
    EXPECT_TRUE(Has(ReadFile(out.path() / "tonehost-ports.txt"), "tonehost:out_1")) << run.out << log;
    EXPECT_FALSE(Has(log, "has been disconnected")) << log;
    EXPECT_FALSE(Has(log, "Another instance")) << log;
    // The window took the size of MVerb's editor, not the empty window's 919 x 626.
    const std::regex shot("tonehost\\.png: (\\d+)x(\\d+)");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(run.out, size, shot)) << run.out;
    // Different from the empty window's width and smaller than its height: the window followed the
    // editor's size.
    EXPECT_NE(std::stoi(size[1]), 919) << run.out;
    EXPECT_LT(std::stoi(size[2]), 626) << run.out;
}

} // namespace
