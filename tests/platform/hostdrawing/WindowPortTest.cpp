#include "hostlibs/HostDrawing.h"
#include "hostlibs/HostInput.h"
#include "hostlibs/HostScript.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
