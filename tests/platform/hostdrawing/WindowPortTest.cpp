#include "hostlibs/HostDrawing.h"
#include "hostlibs/HostInput.h"
#include "hostlibs/HostScript.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

using namespace digiext;

namespace {

TEST(WindowPort, DrawsIntoTheHostsX11WindowAndSurvivesItsDestruction)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display; the window test needs one (run under xvfb-run)";
    kg::hostlibs::HostScript::Reset();
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 60, 40, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);

    OpaqueGrafPtr port;
    port.window = window;
    port.originVertical = -10; // the view's window origin, as a host gives it
    SetPort(&port);
    EXPECT_EQ(GetWindowOrigin(&port), (Point{-10, 0}));
    RGBForeColor(RGBColor{0xFFFF, 0, 0});
    PaintRect(Rect{-10, 0, 0, 10}); // local (0, -10) is the window's top-left pixel
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, 20, 20, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(XGetPixel(image, 15, 15) & 0xFFFFFF, 0xFFFFFFu);
    XDestroyImage(image);

    Point p{0, 0};
    LocalToGlobal(&p);
    GlobalToLocal(&p);
    EXPECT_EQ(p, (Point{0, 0}));

    // The host closes its window first; the layer lets go of it quietly.
    XDestroyWindow(display, window);
    XSync(display, False);
    PaintRect(Rect{0, 0, 5, 5});
    ForgetPort(&port);
    SetPort(nullptr);
    XCloseDisplay(display);
}

} // namespace

#include "hostlibs/HostMenus.h"

#include <cstdlib>
#include <thread>

namespace {

/** Two items of 20 pixels; the procedure answers the item under the point. */
void ListProc(int16_t message, digiext::MenuHandle menu, Rect* rect, digiext::Point hit, int16_t* item)
{
    if (message == digiext::kMenuSizeMsg) {
        digiext::SetMenuSize(menu, 80, 40);
    } else if (message == digiext::kMenuPopUpMsg) {
        *rect = Rect{hit.v, hit.h, int16_t(hit.v + 40), int16_t(hit.h + 80)};
    } else if (message == digiext::kMenuDrawMsg) {
        digiext::RGBForeColor(digiext::RGBColor{0x8000, 0x8000, 0x8000});
        digiext::PaintRect(*rect);
    } else if (message == digiext::kMenuChooseMsg) {
        *item = digiext::PtInRect(hit, *rect) ? int16_t((hit.v - rect->top) / 20 + 1) : int16_t(0);
    }
}

TEST(WindowPort, AQuickClickLeavesThePopUpOpenUntilTheNextClick)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display; the pop-up test needs one (run under xvfb-run)";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) {
        XCloseDisplay(display);
        GTEST_SKIP() << "xdotool is not installed";
    }
    kg::hostlibs::HostScript::Reset();
    digiext::MenuHandle menu = digiext::NewMenuWithProc(1000, &ListProc);
    digiext::CalcMenuSize(menu);
    digiext::InsertPopUpMenu(menu);
    // The button is up when the menu opens; the next click, on item 2, chooses.
    std::thread user([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        (void)std::system("xdotool mousemove 140 130 click 1");
    });
    const int32_t result = digiext::PopUpMenuSelect(menu, 100, 100, 1);
    user.join();
    EXPECT_EQ(result, (1000 << 16) | 2);
    digiext::DeleteMenu(1000);
    digiext::DisposeMenu(menu);
    XCloseDisplay(display);
}

} // namespace
