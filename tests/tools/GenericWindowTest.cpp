// toneplug-host editor --generic under an X display (Xvfb in CI): the
// library's window of the instance's controls, drawn and dragged for real.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace {

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0' && kgtest::RunCommand("xdpyinfo >/dev/null 2>&1").status == 0;
}

class GenericWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveDisplay())
            GTEST_SKIP() << "no X display; the window tests need one (scripts/with-services starts Xvfb)";
    }
    kgtest::TempDir dir;
    kgtest::ScopedEnv home{"HOME", dir.path().string()};
    kgtest::ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
};

uint32_t Pixel(cairo_surface_t* image, int x, int y)
{
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}

TEST_F(GenericWindow, SnapshotShowsARowPerControl)
{
    const auto file = dir.path() / "generic.png";
    const kgtest::CommandRun run =
        kgtest::RunCommand(std::string(KG_TONEPLUG_HOST) + " editor --generic --snapshot " + file.string() + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    // 400 wide and 20 pixels per control and 15 more, less the last pixel
    // (the window's rectangle ends at width - 1 and height - 1).
    ASSERT_NE(run.out.find("wrote the editor (399 x "), std::string::npos) << run.out;
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int height = cairo_image_surface_get_height(image);
    EXPECT_EQ((height + 1 - 15) % 20, 0);
    EXPECT_GE((height + 1 - 15) / 20, 30);
    // The Input row (second) has a slider: its groove's dark upper edge runs
    // across the middle of the row, on the grey background.
    const uint32_t background = Pixel(image, 5, 5);
    EXPECT_EQ(background, 0x888888u);
    EXPECT_EQ(Pixel(image, 250, 30 + 6), 0x333333u);
    cairo_surface_destroy(image);
}

TEST_F(GenericWindow, DraggingASliderChangesItsControl)
{
    kgtest::ChildProcess editor({KG_TONEPLUG_HOST, "editor", "--generic"});
    ASSERT_TRUE(editor.WaitForOutput("close the window to end", 30)) << editor.Output();
    const std::string& out = editor.Output();
    const auto at = out.find("in window ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string id = std::to_string(std::stoul(out.substr(at + 10)));
    kgtest::RunCommand("xdotool windowmap --sync " + id);
    // The Input slider: row 2 (top 30), 120 to 320 wide; its thumb starts at
    // the left. A drag of 100 pixels moves the value about half way.
    bool seen = false;
    for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
        kgtest::RunCommand("xdotool mousemove --window " + id + " 125 37 mousedown 1 sleep 0.2 mousemove --window " +
                           id + " 175 37 sleep 0.2 mousemove --window " + id + " 225 37 sleep 0.2 mouseup 1");
        seen = editor.WaitForOutput("control 2 (Input) = 0.5", 5);
    }
    EXPECT_TRUE(seen) << editor.Output();
    kgtest::RunCommand("xdotool windowclose " + id);
    EXPECT_EQ(editor.WaitWithin(20), 0) << editor.Output();
}

} // namespace
