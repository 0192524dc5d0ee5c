// A frame in a real X11 child window: a click and a wheel turn made by
// xdotool reach the controls through the host's run loop, and an option
// menu pops up as an override-redirect window and returns the entry
// clicked. Skips without a display (run under xvfb-run or scripts/test).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "RunCommand.h"
#include "VstguiTestSupport.h"
#include "hostlibs/HostRunLoop.h"

// After GoogleTest: Xlib defines macros (None, Bool) that its headers use as names.
#include "BoundKeys.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>

using vstguitest::Recorder;

namespace {

struct X11Fixture : ::testing::Test {
    Display* display = nullptr;
    Window parent = 0;
    kg::hostlibs::EventLoop loop;

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || (display = XOpenDisplay(nullptr)) == nullptr)
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        if (kgtest::RunCommand("command -v xdotool").status != 0)
            GTEST_SKIP() << "xdotool is not installed";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, 320, 200, 0, 0, 0);
        XSelectInput(display, parent, StructureNotifyMask);
        XMapWindow(display, parent);
        XEvent e;
        do
            XNextEvent(display, &e);
        while (e.type != MapNotify);
        kg::hostlibs::SetHostRunLoop(&loop);
    }

    void TearDown() override
    {
        kg::hostlibs::SetHostRunLoop(nullptr);
        if (display) {
            if (parent)
                XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    /** Pumps the run loop until `done` or about two seconds. */
    template <class F>
    bool PumpUntil(F done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
            loop.RunOnce(10);
        return done();
    }

    static std::string Id(unsigned long window) { return std::to_string(window); }
};

} // namespace

// One test moves the pointer: parallel tests on one display would take it
// from each other.
TEST_F(X11Fixture, ClickWheelAndMenuReachControlsThroughTheHostLoop)
{
    Recorder rec;
    CFrame* frame = new CFrame(CRect(0, 0, 300, 180), reinterpret_cast<void*>(parent), &rec);
    ASSERT_TRUE(frame->isWindowOpen());
    EXPECT_EQ(loop.WatchCount(), 1);
    auto* kick = new CKickButton(CRect(10, 10, 50, 40), &rec, 1, 30, nullptr);
    auto* knob = new CKnob(CRect(100, 10, 140, 50), &rec, 5);
    knob->setValue(0.5f);
    auto* menu = new COptionMenu(CRect(10, 100, 130, 120), &rec, 52, nullptr, nullptr, kCheckStyle);
    menu->addEntry("Help");
    menu->addSeparator();
    menu->addEntry("Buy Online");
    menu->addEntry("About Plug-In");
    auto* text = new CTextEdit(CRect(150, 130, 290, 150), &rec, 55, "Lead");
    frame->addView(kick);
    frame->addView(knob);
    frame->addView(menu);
    frame->addView(text);
    XSync(display, False);
    const std::string id = Id(frame->getWindowId());

    // A click on the kick button: pressed, then released.
    ASSERT_EQ(kgtest::RunCommand("xdotool mousemove --window " + id + " 20 20 click 1").status, 0);
    EXPECT_TRUE(PumpUntil([&] { return rec.values.size() >= 2; }));
    EXPECT_EQ(rec.values, (std::vector<float>{1.0f, 0.0f}));

    // A wheel notch away from the user over the knob.
    ASSERT_EQ(kgtest::RunCommand("xdotool mousemove --window " + id + " 120 30 click 4").status, 0);
    EXPECT_TRUE(PumpUntil([&] { return rec.values.size() >= 3; }));
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-6);
    EXPECT_EQ(rec.tags.back(), 5);

    // The menu's list opens at (10, 120) of the frame: one border pixel, two
    // pixels of margin, entries 20 high and the separator 9, so "Buy Online"
    // is the third row. The pump blocks while the list is open; xdotool
    // clicks from its own process meanwhile.
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(display, frame->getWindowId(), DefaultRootWindow(display), 10, 120, &rx, &ry, &child);
    const int entryY = ry + 1 + 2 + 20 + 9 + 10;
    std::thread clicker([&] {
        kgtest::RunCommand("xdotool mousemove --window " + id + " 20 110 click 1 sleep 0.4 mousemove " +
                           std::to_string(rx + 40) + " " + std::to_string(entryY) + " sleep 0.2 click 1");
    });
    EXPECT_TRUE(PumpUntil([&] { return rec.values.size() >= 4; }));
    clicker.join();
    EXPECT_EQ(rec.tags.back(), 52);
    EXPECT_EQ(menu->getCurrent(), 2);

    // A click on the text field takes the keyboard; typed keys, Shift
    // included, and Return reach it. Characters beyond ASCII, of the layout
    // or composed with a dead key, go in as UTF-8.
    ASSERT_EQ(kgtest::RunCommand("xdotool mousemove --window " + id + " 200 140 click 1").status, 0);
    EXPECT_TRUE(PumpUntil([&] { return text->isEditing(); }));
    {
        const kgtest::BoundKeys layout(display,
                                       {XK_udiaeresis, XK_lstroke, XK_oacute, XK_zacute, XK_EuroSign, XK_dead_acute});
        ASSERT_TRUE(layout.Complete());
        ASSERT_EQ(
            kgtest::RunCommand("xdotool type --delay 20 ' X2 Grün łódź €' && xdotool key dead_acute e Return").status,
            0);
        EXPECT_TRUE(PumpUntil([&] { return rec.tags.back() == 55; }));
    }
    EXPECT_EQ(text->getText(), "Lead X2 Gr\xc3\xbcn \xc5\x82\xc3\xb3"
                               "d\xc5\xba \xe2\x82\xac\xc3\xa9");
    frame->forget();
    EXPECT_EQ(loop.WatchCount(), 0);
}

TEST_F(X11Fixture, ParentThatIsNoWindowLeavesFrameOffscreen)
{
    CFrame* frame = new CFrame(CRect(0, 0, 50, 50), reinterpret_cast<void*>(uintptr_t{0x7ffffff0}), nullptr);
    EXPECT_FALSE(frame->isWindowOpen());
    frame->forget();
}

TEST_F(X11Fixture, ParentDestroyedBeforeTheFrameIsNoError)
{
    CFrame* frame = new CFrame(CRect(0, 0, 50, 50), reinterpret_cast<void*>(parent), nullptr);
    ASSERT_TRUE(frame->isWindowOpen());
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = 0;
    frame->forget(); // its window went with the parent
}

TEST(X11Frame, WithoutParentStaysOffscreen)
{
    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    EXPECT_FALSE(frame->isWindowOpen());
    EXPECT_EQ(frame->processEvents(), 0);
    EXPECT_EQ(frame->getConnectionFd(), -1);
    frame->forget();
}
