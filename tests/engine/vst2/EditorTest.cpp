// A real plug-in's editor opens inside an X11 window of ours, gets idle time
// from the timer loop and closes again (needs a display: Xvfb on CI).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "CZVNVST2PlugIn.h"
#include "MessagingFakes.h"
#include "Vst2TestBench.h"
#include "vst/ThreadTimers.h"

namespace {

TEST(Vst2Editor, DebianEditorOpensInOurWindowAndCloses)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no DISPLAY: the editor test needs an X server (scripts/with-services starts Xvfb)";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "cannot open the X display " << std::getenv("DISPLAY");
    // Mapped beyond the screen's right edge: on the screen it could lie over
    // the window of a test that clicks there meanwhile.
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 4000, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    kgtest::Vst2TestBench bench;
    kgtest::RecordingModule widget(bench.gui.GetController(), "fx", zvnevent::kGuiConnection);
    auto unit =
        std::dynamic_pointer_cast<CZVNVST2PlugIn>(bench.host->LoadVst2Module("/usr/lib/vst/3BandEQ-vst.so", "fx"));
    ASSERT_TRUE(unit) << bench.host->GetLastLoadError();
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open("fx"), 0);
    unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 256));

    unit->OnFxEditorAttach({0, reinterpret_cast<void*>(uintptr_t(window))});
    ASSERT_TRUE(unit->IsEditorOpen());
    EXPECT_TRUE(unit->IsIdleTimerRunning());
    ASSERT_EQ(widget.hooks.size(), 1u);
    const std::string size = widget.hooks[0];
    EXPECT_EQ(size.rfind("FxEditorAttached:", 0), 0u);
    EXPECT_GT(std::stoi(size.substr(std::string("FxEditorAttached:").size())), 100);

    // The editor idles from the timers the main loop runs; a loaded machine
    // may take a while for three of them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int idles = 0;
    while (idles < 3 && std::chrono::steady_clock::now() < until) {
        idles += kg::vst::ThreadTimers::RunDue();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(idles, 3);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    EXPECT_GT(attributes.width, 100) << "the window took the editor's size";

    unit->OnFxEditorClose();
    EXPECT_FALSE(unit->IsEditorOpen());
    EXPECT_FALSE(unit->IsIdleTimerRunning());
    unit.reset();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

} // namespace
