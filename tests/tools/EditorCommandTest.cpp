// toneplug-host editor under an X display (Xvfb in CI): the default panel
// against a golden picture, and scripted clicks in the real window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "BoundKeys.h"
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

/** The window that a running `editor` command reports once it shows the
 *  editor (other tests may show editors too); empty when it does not. */
std::string WindowOf(kgtest::ChildProcess& editor)
{
    if (!editor.WaitForOutput("close the window to end", 30))
        return {};
    const std::string& out = editor.Output();
    const auto at = out.find("in window ");
    return at == std::string::npos ? std::string() : std::to_string(std::stoul(out.substr(at + 10)));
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

    /** The user's preset file as it is now. */
    std::string ReadPresetFile() const
    {
        std::ifstream in(dir.path() / "Zelvorn" / "PlugIn Presets" / "kolGrenFree.zvnpreset", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    /** Whether `condition` holds within `seconds`. */
    template <class Condition>
    static bool WaitFor(Condition condition, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    /** "Save As" in the editor of window `id`, the name typed, the save
     *  button pressed. The action menu (194, 141; its list opens below it)
     *  and its fourth row, "Save As": one border pixel, two of margin, rows
     *  of 20 and a separator of 9. Then the name, and the save button of the
     *  entry. */
    static void SaveAs(const std::string& id, const std::string& name)
    {
        const std::string move = "mousemove --window " + id + " ";
        kgtest::RunCommand("xdotool " + move + "224 156 click 1 sleep 0.5 " + move + "234 234 sleep 0.2 click 1");
        kgtest::RunCommand("sleep 0.3; xdotool type --delay 30 '" + name + "'");
        kgtest::RunCommand("xdotool " + move + "100 156 click 1");
    }
    /** Saves a new preset `name` in the editor of window `id`, trying again
     *  when the clicks came before the window took input. */
    bool SaveNew(const std::string& id, const std::string& name)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            SaveAs(id, name);
            if (WaitFor([&] { return ReadPresetFile().find("<string>" + name + "</string>") != std::string::npos; },
                        10))
                return true;
            kgtest::RunCommand("xdotool key Escape"); // whatever was open
        }
        return false;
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
    const std::string id = WindowOf(editor);
    ASSERT_FALSE(id.empty()) << editor.Output();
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

// "Save As" onto a user preset that exists asks before it overwrites: the
// question is a box over the editor; No (Escape or its button) keeps the
// preset file byte for byte, Yes (Return) overwrites it.
TEST_F(EditorCommand, SaveAsOntoAUserPresetAsksAndNoKeepsTheFile)
{
    kgtest::ChildProcess editor({KG_TONEPLUG_HOST, "editor"});
    const std::string id = WindowOf(editor);
    ASSERT_FALSE(id.empty()) << editor.Output();
    kgtest::RunCommand("xdotool windowmap --sync " + id);
    const std::string xdo = "xdotool mousemove --window " + id + " ";
    const std::string box = "--onlyvisible --name '^kolGren Free$'";
    auto boxShown = [&] { return kgtest::RunCommand("timeout 20 xdotool search --sync " + box).status == 0; };
    auto boxGone = [&] { return WaitFor([&] { return kgtest::RunCommand("xdotool search " + box).status != 0; }, 20); };

    // A user preset "Mine".
    ASSERT_TRUE(SaveNew(id, "Mine")) << editor.Output();
    const std::string before = ReadPresetFile();
    // Another sound: a wheel notch on the Gain knob.
    kgtest::RunCommand(xdo + "366 205 click 4");
    ASSERT_TRUE(editor.WaitForOutput("control 29 (", 10)) << editor.Output();

    SaveAs(id, "Mine");
    ASSERT_TRUE(boxShown()) << editor.Output();
    kgtest::RunCommand("xdotool key Escape");
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(ReadPresetFile(), before);

    // The entry stays open with the name: saving again asks again; the
    // "No" button, the right one of the two at the box's bottom right.
    kgtest::RunCommand(xdo + "100 156 click 1");
    ASSERT_TRUE(boxShown()) << editor.Output();
    const kgtest::CommandRun found = kgtest::RunCommand("xdotool search " + box);
    const std::string boxId = std::to_string(std::stoul(found.out));
    const kgtest::CommandRun geometry = kgtest::RunCommand("xdotool getwindowgeometry --shell " + boxId);
    const auto number = [&](const std::string& key) {
        const auto p = geometry.out.find(key + "=");
        return p == std::string::npos ? -1 : std::stoi(geometry.out.substr(p + key.size() + 1));
    };
    const int w = number("WIDTH"), h = number("HEIGHT");
    ASSERT_GT(w, 0) << geometry.out;
    kgtest::RunCommand("xdotool mousemove --window " + boxId + " " + std::to_string(w - 16 - 40) + " " +
                       std::to_string(h - 16 - 13) + " click 1");
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(ReadPresetFile(), before);

    // Return answers the first button, Yes: the preset is overwritten in
    // place, still one preset of that name.
    kgtest::RunCommand(xdo + "100 156 click 1");
    ASSERT_TRUE(boxShown()) << editor.Output();
    kgtest::RunCommand("xdotool key Return");
    EXPECT_TRUE(WaitFor([&] { return ReadPresetFile() != before; }, 20));
    const std::string after = ReadPresetFile();
    EXPECT_EQ(after.find("<string>Mine</string>"), after.rfind("<string>Mine</string>"));
    EXPECT_TRUE(boxGone());

    kgtest::RunCommand("xdotool windowclose " + id);
    EXPECT_EQ(editor.WaitWithin(20), 0) << editor.Output();
}

// A name typed on a keyboard whose layout has letters beyond ASCII is saved
// as typed, in UTF-8.
TEST_F(EditorCommand, SaveAsKeepsLettersBeyondAscii)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    {
        const kgtest::BoundKeys layout(display, {XK_udiaeresis, XK_EuroSign});
        ASSERT_TRUE(layout.Complete());
        kgtest::ChildProcess editor({KG_TONEPLUG_HOST, "editor"});
        const std::string id = WindowOf(editor);
        ASSERT_FALSE(id.empty()) << editor.Output();
        kgtest::RunCommand("xdotool windowmap --sync " + id);
        EXPECT_TRUE(SaveNew(id, "Gr\xc3\xbcn \xe2\x82\xac")) << editor.Output() << ReadPresetFile();
        kgtest::RunCommand("xdotool windowclose " + id);
        EXPECT_EQ(editor.WaitWithin(20), 0) << editor.Output();
    }
    XCloseDisplay(display);
}

/** The name field of the editor's preset section. */
constexpr int kFieldX = 42, kFieldY = 115, kFieldWidth = 208, kFieldHeight = 17;

/** The name field's pixels (0xRRGGBB, row by row) of a PNG picture of the
 *  editor; empty when the file cannot be read. */
std::vector<uint32_t> FieldOfPicture(const std::filesystem::path& file)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    std::vector<uint32_t> pixels;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        for (int y = kFieldY; y < kFieldY + kFieldHeight; ++y)
            for (int x = kFieldX; x < kFieldX + kFieldWidth; ++x)
                pixels.push_back(kgtest::PixelAt(image, x, y) & 0xffffffu);
    cairo_surface_destroy(image);
    return pixels;
}

/** The name field's pixels as a window shows them now on the screen. */
std::vector<uint32_t> FieldOfWindow(const std::string& id)
{
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return pixels;
    XImage* image = XGetImage(display, std::stoul(id), kFieldX, kFieldY, kFieldWidth, kFieldHeight, AllPlanes,
                              ZPixmap);
    if (image != nullptr) {
        const auto channel = [&](unsigned long p, unsigned long mask) {
            return uint32_t((p & mask) >> __builtin_ctzl(mask));
        };
        for (int y = 0; y < kFieldHeight; ++y)
            for (int x = 0; x < kFieldWidth; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                                 channel(p, image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

// The editor of `editor --preset NAME` names that preset in its preset
// field, as the editor does when the user chose it in its own preset menu:
// the field of the picture is the field of a running editor in which "Red
// Lead" was chosen from the menu, and not the first preset's.
TEST_F(EditorCommand, PresetOptionShowsThePresetAsChoosingItInTheMenuDoes)
{
    const auto file = dir.path() / "red-lead.png";
    const kgtest::CommandRun run = kgtest::RunCommand(std::string(KG_TONEPLUG_HOST) +
                                                      " editor --preset 'Red Lead' --snapshot " + file.string() + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<uint32_t> fromOption = FieldOfPicture(file);
    ASSERT_EQ(fromOption.size(), size_t(kFieldWidth * kFieldHeight));

    kgtest::ChildProcess editor({KG_TONEPLUG_HOST, "editor"});
    const std::string id = WindowOf(editor);
    ASSERT_FALSE(id.empty()) << editor.Output();
    kgtest::RunCommand("xdotool windowmap --sync " + id);
    // The preset menu (39, 141; its list opens below it at 172) and its
    // fourth row, "Red Lead": one border pixel, two of margin, rows of 20.
    // The controls follow the chosen preset, which prints their changes.
    const std::string xdo = "xdotool mousemove --window " + id + " ";
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        kgtest::RunCommand(xdo + "69 156 click 1 sleep 0.5 " + "mousemove --window " + id +
                           " 100 245 sleep 0.2 click 1");
        chosen = editor.WaitForOutput("control ", 10);
        if (!chosen)
            kgtest::RunCommand("xdotool key Escape"); // whatever was open
    }
    ASSERT_TRUE(chosen) << editor.Output();
    // The field is drawn at the editor's next idle; it then stays as it is.
    std::vector<uint32_t> fromMenu;
    for (int i = 0; i < 100 && fromMenu != fromOption; ++i) {
        std::this_thread::sleep_for(100ms);
        fromMenu = FieldOfWindow(id);
    }
    EXPECT_TRUE(fromMenu == fromOption) << "the preset field after --preset 'Red Lead' is not the field of the "
                                           "editor in which \"Red Lead\" was chosen from its menu";
    EXPECT_FALSE(fromOption == FieldOfPicture(kgtest::GoldenPath("tools/golden/editor-default.png")))
        << "the preset field still shows the first preset";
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
