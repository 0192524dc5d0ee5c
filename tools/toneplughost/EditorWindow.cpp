/*
 * Opens an X11 top-level window at the size the instance's view-size routine reports, waits until
 * it is mapped, and hands its id to the library as the host's port through the connect-views
 * routine; the destructor unbinds with a null port before the window goes. X events reach
 * DispatchEvents in two ways: from Pump after one turn of the host's run loop, and from a run-loop
 * watch on the display connection, which keeps drawing served while the library runs a modal loop.
 * Exposed areas become draw calls, and key presses and left clicks become the library's key and
 * mouse events, with `inLibraryInput` dropping input that arrives while one is being handled.
 * Every 50 ms Pump also calls the instance's idle routine and compares each control with its last
 * value to report changes. Snapshot reads the window's pixels, through Composite redirection when
 * the server offers it, and writes them as a PNG through cairo.
 */
#include "EditorWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <cairo.h>

#include <chrono>
#include <cstdlib>

#include "HostRecords.h"
#include "PlugInHostError.h"
#include "hostlibs/HostEvents.h"
#include "hostlibs/HostPort.h"

namespace toneplughost {

namespace {
// Selectors of the instance's window routines.
constexpr HostSelector kDrawSelector = HostSelector::Draw;
constexpr HostSelector kMouseDownSelector = HostSelector::MouseDown;
constexpr HostSelector kKeyDownSelector = HostSelector::KeyDown;
constexpr HostSelector kIdleSelector = HostSelector::DoIdle;
constexpr HostSelector kViewSizeSelector = HostSelector::GetViewSize;
constexpr HostSelector kConnectViewsSelector = HostSelector::ConnectControlViews;
// Pump runs idle at most once per 50 ms; because lastIdleMs starts at 0, the first Pump always
// runs it, and with 20 ms pumps it then runs about every third pump.
constexpr uint32_t kIdlePeriodMs = 50;

// The steady clock is used so that changes to the wall clock do not move the idle timer or
// PumpFor's deadline.
uint64_t NowMs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Turns X errors of the host's own requests into a flag instead of an exit.
int QuietXError(Display*, XErrorEvent*)
{
    // The error is dropped, so a failed request does not end the process as Xlib's default handler
    // would.
    return 0;
}
} // namespace

// The port is kept on the heap so its address, which the library receives when the views are
// bound, stays fixed until the destructor has unbound them.
struct EditorWindow::Port {
    OpaqueGrafPtr port;
};

bool EditorWindow::DisplayAvailable()
{
    const char* name = std::getenv("DISPLAY");
    // An unset or empty DISPLAY answers false without trying a connection; otherwise a real
    // connection is opened and closed to prove the display can be reached.
    if (name == nullptr || *name == '\0')
        return false;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    XCloseDisplay(d);
    return true;
}

EditorWindow::EditorWindow(PlugInHost& h, const PlugInInstance& i, const std::string& title) : host(h), instance(i)
{
    Rect size{};
    PlugInHost::Check(
        host.Routine<int32_t (*)(uint32_t, int32_t, Rect*)>(kViewSizeSelector)(instance.typeId, instance.index, &size),
        "asking for the editor's size");
    // Rect is top, left, bottom, right: a view of {0, 0, 300, 500} gives a width of 500 and a
    // height of 300; a zero or negative size is refused before any X resource exists.
    width = size.right - size.left;
    height = size.bottom - size.top;
    if (width <= 0 || height <= 0)
        throw PlugInHostError("the instance has no editor");

    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw PlugInHostError("cannot open the X display (is DISPLAY set?)");
    // The handler is set for the whole process, not only for this window's requests.
    XSetErrorHandler(&QuietXError);
    const int screen = DefaultScreen(display);
    window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, title.c_str());
    XSizeHints hints{};
    // Equal minimum and maximum sizes ask the window manager not to resize the window, since the
    // editor has a fixed size.
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    deleteAtom = deleteWindow;
    // With WM_DELETE_WINDOW registered, the close button arrives as a ClientMessage that
    // DispatchEvents turns into `closed`, instead of the connection being cut.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, StructureNotifyMask | ExposureMask | KeyPressMask | ButtonPressMask);
    XMapWindow(display, window);
    // Wait until the window is on the screen, so the editor draws into a
    // viewable window.
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }

    port = new Port{};
    port->port.window = window;
    const int32_t code = host.Routine<int32_t (*)(uint32_t, int32_t, OpaqueGrafPtr*)>(kConnectViewsSelector)(
        instance.typeId, instance.index, &port->port);
    // A constructor that throws gets no destructor call, so the port, the window and the display
    // are released here before Check throws.
    if (code != 0) {
        delete port;
        port = nullptr;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        display = nullptr;
        PlugInHost::Check(code, "opening the editor");
    }
    // Only a bound instance gets draw, key and click events, and only then does the destructor
    // unbind.
    bound = true;
    // Served from the run loop too, so the window is drawn while the library
    // holds the thread in a modal loop (a drag, an open menu).
    displayWatch = PlugInHost::RunLoop().AddWatch(ConnectionNumber(display), &OnDisplayReadable, this);
    // The values read here are the baseline, so WatchControls reports only changes made after the
    // window opened.
    controls = host.ListControls(instance);
    for (const PlugInControlInfo& c : controls)
        values.push_back(host.GetControl(instance, c.index));
}

EditorWindow::~EditorWindow()
{
    // The watch is removed first so the run loop cannot call DispatchEvents on an object being
    // destroyed; the views are unbound before the port and the window they use are released.
    if (displayWatch != 0)
        PlugInHost::RunLoop().RemoveWatch(displayWatch);
    if (bound)
        host.Routine<int32_t (*)(uint32_t, int32_t, OpaqueGrafPtr*)>(kConnectViewsSelector)(instance.typeId,
                                                                                            instance.index, nullptr);
    delete port;
    if (display != nullptr) {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
}

bool EditorWindow::Pump(int maxWaitMs)
{
    // RunOnce may already have emptied the event queue through the display watch; DispatchEvents
    // then finds nothing.
    PlugInHost::RunLoop().RunOnce(maxWaitMs);
    DispatchEvents();
    const uint64_t now = NowMs();
    if (now - lastIdleMs >= kIdlePeriodMs) {
        lastIdleMs = now;
        // Called through the routine's own type (the event record is absent).
        host.Routine<int32_t (*)(uint32_t, int32_t, EventRecord*)>(kIdleSelector)(instance.typeId, instance.index,
                                                                                  nullptr);
        WatchControls();
    }
    return !closed;
}

bool EditorWindow::PumpFor(int ms)
{
    // The wait is cut into pumps of at most 20 ms: 300 ms gives about 15 pumps, and the method
    // answers false as soon as one pump reports the window closed.
    const uint64_t end = NowMs() + static_cast<uint64_t>(ms);
    while (NowMs() < end)
        if (!Pump(static_cast<int>(std::min<uint64_t>(20, end - NowMs()))))
            return false;
    return true;
}

void EditorWindow::OnDisplayReadable(void* self)
{
    // `self` is the EditorWindow registered with AddWatch in the constructor.
    static_cast<EditorWindow*>(self)->DispatchEvents();
}

void EditorWindow::DispatchEvents()
{
    // XPending drains only the events already queued, so this never blocks waiting for new ones.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom) {
            closed = true;
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
            closed = true;
        } else if (event.type == Expose && event.xexpose.window == window && bound) {
            DeliverExpose(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        } else if (inLibraryInput) {
            // A click or key while the library follows the mouse (its modal
            // loop lets the host's run loop serve this window): drawing is
            // served, input is dropped until the loop ends.
            continue;
        } else if (event.type == KeyPress && bound) {
            inLibraryInput = true;
            // With Shift held, the second keysym of the key (index 1) is used, which for a letter
            // key is normally the capital.
            DeliverKey(XLookupKeysym(&event.xkey, (event.xkey.state & ShiftMask) ? 1 : 0), event.xkey.state,
                       event.xkey.time, event.xkey.x, event.xkey.y);
            inLibraryInput = false;
        } else if (event.type == ButtonPress && event.xbutton.window == window && event.xbutton.button == Button1 &&
                   bound) {
            inLibraryInput = true;
            DeliverClick(event.xbutton.state, event.xbutton.time, event.xbutton.x, event.xbutton.y);
            inLibraryInput = false;
        }
    }
}

void EditorWindow::DeliverExpose(int x, int y, int w, int h)
{
    // An X area (x, y, w, h) becomes top, left, bottom, right: x=10, y=20, w=100, h=50 gives {20,
    // 10, 70, 110}.
    Rect area{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + h),
              static_cast<int16_t>(x + w)};
    host.Routine<int32_t (*)(uint32_t, int32_t, Rect*)>(kDrawSelector)(instance.typeId, instance.index, &area);
}

void EditorWindow::DeliverKey(unsigned long keysym, unsigned int state, unsigned long time, int x, int y)
{
    if (digiext::CharacterFromKeysym(keysym) == 0)
        return; // modifier keys alone are read from the keyboard map
    EventRecord event =
        digiext::KeyDownFromX(keysym, state, time, digiext::Point{static_cast<int16_t>(y), static_cast<int16_t>(x)});
    // The library writes whether it used the key into `handled`; the host does not read it.
    uint8_t handled = 0;
    host.Routine<int32_t (*)(uint32_t, int32_t, EventRecord*, uint8_t*)>(kKeyDownSelector)(
        instance.typeId, instance.index, &event, &handled);
}

void EditorWindow::DeliverClick(unsigned int state, unsigned long time, int x, int y)
{
    EventRecord event =
        digiext::MouseDownFromX(state, time, digiext::Point{static_cast<int16_t>(y), static_cast<int16_t>(x)});
    // Only left clicks reach here; points are built vertical first, the y coordinate before x.
    host.Routine<int32_t (*)(uint32_t, int32_t, EventRecord*)>(kMouseDownSelector)(instance.typeId, instance.index,
                                                                                   &event);
}

void EditorWindow::WatchControls()
{
    // `values` is parallel to `controls`, so entry i holds the last value seen for controls[i]; a
    // change is reported only once, with the host's text for the new value.
    for (size_t i = 0; i < controls.size(); ++i) {
        const int32_t v = host.GetControl(instance, controls[i].index);
        if (v == values[i])
            continue;
        values[i] = v;
        if (changeReport)
            changeReport(controls[i].index, controls[i].name, host.ControlValueText(instance, controls[i].index, v));
    }
}

void EditorWindow::Snapshot(const std::filesystem::path& file)
{
    // The window's own pixels, not the screen's: read from the screen, any
    // window over the editor (another program's, mapped a moment before)
    // would be in the picture. A window redirected off the screen keeps its
    // contents in a picture of its own, whatever covers it; where the server
    // cannot redirect, the screen is read as before.
    int eventBase = 0, errorBase = 0, major = 0, minor = 2;
    // Redirection needs Composite 0.2 or later; major and minor start as the version this client
    // asks for, and the server's answer decides.
    const bool redirected = XCompositeQueryExtension(display, &eventBase, &errorBase) != 0 &&
                            XCompositeQueryVersion(display, &major, &minor) != 0 && (major > 0 || minor >= 2);
    if (redirected)
        XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
    // Let the library draw the whole view once (into the new picture when
    // redirected), then read it.
    Rect all{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    host.Routine<int32_t (*)(uint32_t, int32_t, Rect*)>(kDrawSelector)(instance.typeId, instance.index, &all);
    // Pumping lets the library's drawing requests and any resulting events be served; XSync then
    // waits until the server has handled them all before the pixels are read.
    PumpFor(200);
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (redirected)
        XCompositeUnredirectWindow(display, window, CompositeRedirectAutomatic);
    if (image == nullptr)
        throw PlugInHostError("cannot read the editor window's picture");
    // RGB24 keeps one 32-bit word per pixel with red in bits 16 to 23, green in 8 to 15 and blue
    // in 0 to 7; cairo_surface_flush before and cairo_surface_mark_dirty after the direct writes
    // are what cairo asks of code that writes the pixel data itself.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // Each channel is masked and shifted down by its mask's count of trailing zero bits: a
            // red mask of 0xFF0000 gives a shift of 16 and a value from 0 to 255.
            const uint32_t r = static_cast<uint32_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            const uint32_t g = static_cast<uint32_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            const uint32_t b = static_cast<uint32_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            row[x] = (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    // The surface is freed before the status is tested, so a failed write does not leak it.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw PlugInHostError("cannot write " + file.string());
}

} // namespace toneplughost
