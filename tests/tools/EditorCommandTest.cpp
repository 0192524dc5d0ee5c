// toneplug-host editor under an X display (Xvfb in CI): the default panel
// against a golden picture, and scripted clicks in the real window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "GoldenImage.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace {

using namespace std::chrono_literals;

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0' && kgtest::RunCommand("xdpyinfo >/dev/null 2>&1").status == 0;
}

class EditorCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveDisplay())
            GTEST_SKIP() << "no X display; the editor tests need one (scripts/with-services starts Xvfb)";
    }
    void ExpectSnapshotMatchesGolden()
    {
        const auto file = dir.path() / "editor.png";
        const kgtest::CommandRun run =
            kgtest::RunCommand(std::string(KG_TONEPLUG_HOST) + " editor --snapshot " + file.string() + " 2>&1");
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("wrote the editor (960 x 625)"), std::string::npos) << run.out;
        cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        EXPECT_TRUE(kgtest::MatchesGolden(image, "tools/golden/editor-default.png", 24, 0.02));
        cairo_surface_destroy(image);
    }

    kgtest::TempDir dir;
    // Presets and settings stay in the test's own home folder.
    kgtest::ScopedEnv home{"HOME", dir.path().string()};
    kgtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
};

TEST_F(EditorCommand, SnapshotOfTheDefaultPanelMatchesTheGolden)
{
    ExpectSnapshotMatchesGolden();
}

// Another program's window lies over the editor, raised again and again
// while the snapshot is taken: the picture is still the editor's own.
TEST_F(EditorCommand, SnapshotUnderAnotherWindowIsStillTheEditor)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    const Window cover = XCreateWindow(display, RootWindow(display, screen), 0, 0, 1200, 800, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    std::atomic<bool> done{false};
    std::thread raiser([&] {
        while (!done.load()) {
            XRaiseWindow(display, cover);
            XSync(display, False);
            std::this_thread::sleep_for(5ms);
        }
    });
    ExpectSnapshotMatchesGolden();
    done.store(true);
    raiser.join();
    XDestroyWindow(display, cover);
    XCloseDisplay(display);
}

TEST_F(EditorCommand, ClicksOnInputCycleItAndClosingTheWindowEndsTheCommand)
{
    kgtest::ChildProcess editor({KG_TONEPLUG_HOST, "editor"});
    ASSERT_TRUE(editor.WaitForOutput("close the window to end", 30)) << editor.Output();
    // The window the command reports (other tests may show editors too).
    const std::string& out = editor.Output();
    const auto at = out.find("in window ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string id = std::to_string(std::stoul(out.substr(at + 10)));
    // The Input button, three presses: Dual (0.4), Right (0.8), Left (0).
    const char* expected[] = {"control 2 (Input) = 0.4", "control 2 (Input) = 0.8", "control 2 (Input) = 0.0"};
    // A click that reaches the window before it takes input changes nothing
    // and prints nothing; it is made again then (a press that did count
    // prints its line, so no press is ever counted twice).
    kgtest::RunCommand("xdotool windowmap --sync " + id);
    for (const char* line : expected) {
        bool seen = false;
        for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
            const size_t before = editor.Output().size();
            kgtest::RunCommand("xdotool mousemove --window " + id + " 86 264 click 1");
            seen = editor.WaitForOutput(line, 5);
            if (!seen && editor.Output().size() != before)
                break; // something else was printed: the press counted, wrongly
        }
        EXPECT_TRUE(seen) << editor.Output();
    }
    kgtest::RunCommand("xdotool windowclose " + id);
    EXPECT_EQ(editor.WaitWithin(20), 0) << editor.Output();
}

TEST(EditorCommandNoDisplay, SaysWhatIsMissing)
{
    const kgtest::CommandRun run =
        kgtest::RunCommand("env -u DISPLAY " + std::string(KG_TONEPLUG_HOST) + " editor --snapshot /dev/null 2>&1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("needs an X display"), std::string::npos) << run.out;
}

} // namespace
