// Debian's ZaM plug-ins as VST 3 (package zam-plugins, /usr/lib/vst3): the
// editor draws into our X11 window from the run loop the main loop serves,
// and a drag on it changes a parameter. Needs a display (Xvfb on CI) and
// holds the display's lock: its window lies on the screen to be read back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "CZVNEffectModuleCfg.h"
#include "CZVNVST3PlugIn.h"
#include "MessagingFakes.h"
#include "Vst2TestBench.h"
#include "vst/ThreadTimers.h"

namespace {

const char kZamTube[] = "/usr/lib/vst3/ZamTube.vst3";

/** Serves the plug-in's timers and run loop for a while, as the main loop does. */
void Serve(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        kg::vst::ThreadTimers::RunDue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

size_t CountColours(Display* display, Window window, int width, int height)
{
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
            colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return colours.size();
}

/** The deepest window under a point of `window` (the plug-in's own). */
Window WindowAt(Display* display, Window window, int x, int y)
{
    Window current = window;
    for (;;) {
        Window child = 0;
        int cx = 0, cy = 0;
        if (!XTranslateCoordinates(display, window, current, x, y, &cx, &cy, &child) || child == 0)
            return current;
        current = child;
    }
}

void SendButton(Display* display, Window top, Window target, int type, int x, int y, unsigned state)
{
    int tx = 0, ty = 0;
    Window child = 0;
    XTranslateCoordinates(display, top, target, x, y, &tx, &ty, &child);
    XEvent event{};
    // Motion and button events share their leading fields.
    XButtonEvent& fields = event.xbutton;
    fields.type = type;
    fields.send_event = True;
    fields.display = display;
    fields.window = target;
    fields.root = DefaultRootWindow(display);
    fields.time = CurrentTime;
    fields.x = tx;
    fields.y = ty;
    fields.x_root = x;
    fields.y_root = y;
    fields.state = state;
    fields.same_screen = True;
    if (type == MotionNotify) {
        event.xmotion.is_hint = NotifyNormal;
        XSendEvent(display, target, True, PointerMotionMask | ButtonMotionMask, &event);
    } else {
        fields.button = Button1;
        XSendEvent(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
}

TEST(ZamVst3Editor, DrawsAndTakesADrag)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no DISPLAY: the editor test needs an X server (scripts/with-services starts Xvfb)";
    if (!std::filesystem::exists(kZamTube))
        GTEST_SKIP() << "Debian's ZamTube VST 3 (" << kZamTube << ", package zam-plugins) is not installed";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "cannot open the X display " << std::getenv("DISPLAY");
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XMapRaised(display, window);
    XSync(display, False);

    kgtest::Vst2TestBench bench;
    kgtest::RecordingModule widget(bench.gui.GetController(), "fx", zvnevent::kGuiConnection);
    auto unit = std::dynamic_pointer_cast<CZVNVST3PlugIn>(bench.host->LoadVst3Module(kZamTube, "fx"));
    ASSERT_TRUE(unit) << bench.host->GetLastLoadError();
    unit->Configure(std::make_shared<CZVNEffectModuleCfg>());
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open("ZamTube"), 0);
    unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 256));

    unit->OnFxEditorAttach({0, reinterpret_cast<void*>(uintptr_t(window))});
    ASSERT_TRUE(unit->IsEditorOpen());
    Serve(std::chrono::milliseconds(1500));
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    ASSERT_GT(attributes.width, 100) << "the window took the editor's size";
    const size_t colours = CountColours(display, window, attributes.width, attributes.height);
    EXPECT_GT(colours, 50u) << "the editor drew (a black editor is one colour)";

    // Drag upwards on every knob-sized spot of a grid until a parameter moves.
    std::vector<double> before;
    unit->GetParameters(before);
    bool changed = false;
    for (int y = 40; y < attributes.height - 20 && !changed; y += 40) {
        for (int x = 40; x < attributes.width - 20 && !changed; x += 40) {
            const Window target = WindowAt(display, window, x, y);
            SendButton(display, window, target, ButtonPress, x, y, 0);
            for (int step = 1; step <= 8; ++step)
                SendButton(display, window, target, MotionNotify, x, y - 6 * step, Button1Mask);
            SendButton(display, window, target, ButtonRelease, x, y - 48, Button1Mask);
            Serve(std::chrono::milliseconds(60));
            std::vector<double> after;
            unit->GetParameters(after);
            changed = after != before;
        }
    }
    EXPECT_TRUE(changed) << "no drag on the editor changed a parameter";

    unit->OnFxEditorClose();
    EXPECT_FALSE(unit->IsEditorOpen());
    unit.reset();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

} // namespace
