/*
 * Resizes a window through a display connection opened and closed on each call.
 */
#include "ZVNEditorWindow.h"

#include <X11/Xlib.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

void ZVNResizeEditorWindow(uintptr_t window, int width, int height)
{
    if (width <= 0 || height <= 0 || window == 0)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XResizeWindow(display, Window(window), unsigned(width), unsigned(height));
    // XSync delivers any X error while the ignoring handler is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
