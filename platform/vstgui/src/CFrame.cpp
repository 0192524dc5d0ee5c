/*
 * CFrame is the root view container of an editor. It paints its children into an offscreen image
 * (the back buffer) and copies the painted areas to a child X window of the host's window. The
 * window uses its own display connection, read by processEvents when the host run loop reports it
 * readable. processEvents translates X events into mouse, wheel and key calls. The frame tracks
 * the view capturing the mouse, the focus view and a modal view, and keeps references to them.
 * Open frames are listed globally, and the program's message boxes are shown over one of them
 * while any is open.
 */
#include "vstgui/CFrame.h"

#include "platform/MessageSink.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "MenuPopup.h"
#include "MessageBoxWindow.h"
#include "hostlibs/HostRunLoop.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/COptionMenu.h"
#include "vstgui/PluginGUIEditor.h"
#include "vstgui/XErrorTrap.h"

/** The frame's X11 side: its own display connection, a child window of the
 *  parent and a cairo surface on it. */
struct CFrame::Window {
    Display* display = nullptr;
    ::Window id = 0;
    // The input method turns key presses into text: any character the
    // keyboard layout gives, dead keys and compose sequences included.
    XIM inputMethod = nullptr;
    XIC inputContext = nullptr;
    cairo_surface_t* surface = nullptr;
    int32_t watch = 0;
    std::thread::id thread = std::this_thread::get_id();

    ~Window()
    {
        // The run loop watch is removed first, so no read is attempted while the connection is
        // being torn down.
        if (watch != 0)
            if (auto* loop = kg::hostlibs::GetHostRunLoop())
                loop->RemoveWatch(watch);
        // The surface is destroyed while its display is still open.
        if (surface)
            cairo_surface_destroy(surface);
        // The trap's braces end before XCloseDisplay, because the trap's destructor still talks to
        // the display.
        if (display) {
            {
                XErrorTrap trap(display); // the parent, and the window with it, may be gone already
                if (inputContext)
                    XDestroyIC(inputContext);
                if (inputMethod)
                    XCloseIM(inputMethod);
                if (id)
                    XDestroyWindow(display, id);
            }
            XCloseDisplay(display);
        }
    }
};

namespace {

/** An X state bit and the button-state bit it stands for. */
struct StateBit {
    unsigned mask;
    int32_t bit;
};
constexpr StateBit kModifierBits[] = {
    {ShiftMask, kShift}, {ControlMask, kControl}, {Mod1Mask, kAlt}, {Mod4Mask, kApple}};
constexpr StateBit kButtonBits[] = {{Button1Mask, kLButton}, {Button2Mask, kMButton}, {Button3Mask, kRButton}};

// StateBits ORs together the button-state bits of every table entry whose X mask is set in state.
template <size_t N>
int32_t StateBits(unsigned state, const StateBit (&table)[N])
{
    int32_t bits = 0;
    for (const StateBit& entry : table)
        if (state & entry.mask)
            bits |= entry.bit;
    return bits;
}

int32_t Modifiers(unsigned state)
{
    return StateBits(state, kModifierBits);
}

int32_t Buttons(unsigned state)
{
    // Button states always carry the modifiers too.
    return Modifiers(state) | StateBits(state, kButtonBits);
}

int32_t ButtonBit(unsigned button)
{
    switch (button) {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        // Buttons beyond the third, such as the wheel's 4 and 5, give no bit.
        return 0;
    }
}

/** The editing key a keysym stands for; VKEY_NONE for the others. */
uint8_t VirtualKeyOf(KeySym sym)
{
    switch (sym) {
    case XK_BackSpace:
        return VKEY_BACK;
    case XK_Tab:
        return VKEY_TAB;
    case XK_Return:
        return VKEY_RETURN;
    case XK_KP_Enter:
        return VKEY_ENTER;
    case XK_Escape:
        return VKEY_ESCAPE;
    case XK_Left:
        return VKEY_LEFT;
    case XK_Right:
        return VKEY_RIGHT;
    case XK_Up:
        return VKEY_UP;
    case XK_Down:
        return VKEY_DOWN;
    case XK_Home:
        return VKEY_HOME;
    case XK_End:
        return VKEY_END;
    case XK_Delete:
        return VKEY_DELETE;
    default:
        return VKEY_NONE;
    }
}

/** The code points of UTF-8 text (as the input method writes it). */
std::vector<int32_t> CodePointsOf(const std::string& text)
{
    std::vector<int32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the lead byte alone. For example, "é" is 0xC3 0xA9:
        // length 2, 0xC3 & 0x1F = 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        int32_t point = length == 1 ? lead : lead & (0x7F >> length);
        // A sequence cut short at the end of the text uses the bytes it has. The index then passes
        // the end and the loop stops.
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

/** What a key press types and the keysym it reports. Through the window's
 *  input context when it has one; otherwise the keysym's own character, for
 *  the Latin-1 and the Unicode keysyms. */
std::vector<int32_t> TypedCharacters(XKeyEvent& e, XIC inputContext, KeySym& sym)
{
    sym = NoSymbol;
    if (inputContext == nullptr) {
        char text[8] = {};
        const int n = XLookupString(&e, text, sizeof text - 1, &sym, nullptr);
        if (n == 1 && static_cast<unsigned char>(text[0]) < 0x80)
            return {static_cast<unsigned char>(text[0])}; // the keypad's digits too
        // Latin-1 keysyms have the same number as their code point.
        if (sym >= 0xA0 && sym <= 0xFF)
            return {static_cast<int32_t>(sym)};
        // Keysyms with 0x01 in the top byte carry a Unicode code point in their low 24 bits.
        if ((sym & 0xFF000000) == 0x01000000)
            return {static_cast<int32_t>(sym & 0x00FFFFFF)};
        return {};
    }
    std::string text(32, '\0');
    Status status = 0;
    int n = Xutf8LookupString(inputContext, &e, text.data(), static_cast<int>(text.size()), &sym, &status);
    // On overflow, n is the size needed. The buffer grows to it and the lookup runs again.
    if (status == XBufferOverflow) {
        text.resize(static_cast<size_t>(n));
        n = Xutf8LookupString(inputContext, &e, text.data(), n, &sym, &status);
    }
    // The keysym and the text are each valid only for the statuses that include them.
    if (status != XLookupKeySym && status != XLookupBoth)
        sym = NoSymbol;
    if (status != XLookupChars && status != XLookupBoth)
        return {};
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return CodePointsOf(text);
}

/** The keys of one key press: its editing key, or one key for each
 *  character it types. */
std::vector<VstKeyCode> KeysFromEvent(XKeyEvent& e, XIC inputContext)
{
    KeySym sym = NoSymbol;
    const std::vector<int32_t> typed = TypedCharacters(e, inputContext, sym);
    VstKeyCode key;
    key.modifier = Modifiers(e.state);
    key.virt = VirtualKeyOf(sym);
    // An editing key wins over what it types. For example, Return yields only VKEY_RETURN and no
    // character. Otherwise each typed character becomes its own key, with the same modifiers.
    if (key.virt != VKEY_NONE)
        return {key};
    std::vector<VstKeyCode> keys;
    for (int32_t character : typed) {
        key.character = character;
        keys.push_back(key);
    }
    return keys;
}

// OnReadable is the run loop's callback for a readable connection. The argument is the frame
// registered with the watch.
void OnReadable(void* frame)
{
    static_cast<CFrame*>(frame)->processEvents();
}

// Not MessageAnswer::None: Xlib defines None as a macro.
constexpr kg::platform::MessageAnswer kNoAnswer{};

/** The frames with a window, in the order they opened. */
std::vector<CFrame*>& OpenFrames()
{
    static std::vector<CFrame*> frames;
    return frames;
}

/** Shows the program's messages over an open frame. */
class FrameMessageSink final : public kg::platform::MessageSink {
public:
    kg::platform::MessageAnswer Show(void* owner, const std::string& caption, const std::string& text,
                                     kg::platform::MessageIcon icon, kg::platform::MessageButtons buttons) override
    {
        const auto& frames = OpenFrames();
        // The most recently opened frame is the default. A frame whose system window equals owner
        // replaces it, and the last such frame in the list wins.
        CFrame* frame = frames.empty() ? nullptr : frames.back();
        if (owner != nullptr)
            for (CFrame* f : frames)
                if (f->getSystemWindow() == owner)
                    frame = f;
        const kg::platform::MessageAnswer answer =
            frame ? frame->showMessageBox(caption, text, icon, buttons) : kNoAnswer;
        // With no open frame, or a frame that declines to show a box, the message goes to the
        // standard error sink.
        if (answer != kNoAnswer)
            return answer;
        return kg::platform::StandardErrorMessageSink().Show(owner, caption, text, icon, buttons);
    }
};

FrameMessageSink frameSink;

void AddOpenFrame(CFrame* frame)
{
    OpenFrames().push_back(frame);
    kg::platform::SetScreenMessageSink(&frameSink);
}

void RemoveOpenFrame(CFrame* frame)
{
    auto& frames = OpenFrames();
    const bool was = std::find(frames.begin(), frames.end(), frame) != frames.end();
    std::erase(frames, frame);
    // The sink is cleared only when this removal empties the list. Removing a frame that was never
    // listed changes nothing.
    if (was && frames.empty())
        kg::platform::SetScreenMessageSink(nullptr);
}

} // namespace

// The system window is stored even when there is no parent. Any failure before the window is moved
// into the frame leaves the frame offscreen. The Window object's destructor then closes the
// display and destroys whatever was created.
CFrame::CFrame(const CRect& s, void* parent, PluginGUIEditor* ed) : CFrame(s, ed)
{
    systemWindow = parent;
    if (!parent)
        return;
    auto w = std::make_unique<Window>();
    w->display = XOpenDisplay(nullptr);
    if (!w->display)
        return;
    const ::Window parentId = static_cast<::Window>(reinterpret_cast<uintptr_t>(parent));
    XWindowAttributes pa;
    {
        // A parent id that names no window leaves the frame offscreen.
        XErrorTrap trap(w->display);
        if (!XGetWindowAttributes(w->display, parentId, &pa) || trap.Failed())
            return;
        w->id = XCreateSimpleWindow(w->display, parentId, 0, 0, static_cast<unsigned>(s.width()),
                                    static_cast<unsigned>(s.height()), 0, 0, 0);
        if (trap.Failed()) {
            // A zero id keeps the Window destructor from destroying a window that failed to exist.
            w->id = 0;
            return;
        }
    }
    // The input method of the process's locale; without one (a locale the X
    // library does not know) keys type their keysym's character.
    long inputEvents = 0;
    w->inputMethod = XOpenIM(w->display, nullptr, nullptr, nullptr);
    if (w->inputMethod)
        w->inputContext = XCreateIC(w->inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                    w->id, XNFocusWindow, w->id, nullptr);
    if (w->inputContext) {
        // The input context may need extra event types, which are added to the window's selection
        // below.
        XGetICValues(w->inputContext, XNFilterEvents, &inputEvents, nullptr);
        XSetICFocus(w->inputContext);
    }
    XSelectInput(w->display, w->id,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask | inputEvents);
    XMapWindow(w->display, w->id);
    // The surface uses the parent's visual and the frame's size.
    w->surface = cairo_xlib_surface_create(w->display, w->id, pa.visual, s.width(), s.height());
    XFlush(w->display);
    if (auto* loop = kg::hostlibs::GetHostRunLoop())
        w->watch = loop->AddWatch(ConnectionNumber(w->display), &OnReadable, this);
    // The window is kept, and the frame listed as open, only after every step succeeded.
    window = std::move(w);
    AddOpenFrame(this);
}

CFrame::CFrame(const CRect& s, PluginGUIEditor* ed)
    : CViewContainer(CRect(0, 0, s.width(), s.height()), nullptr), editor(ed)
{
    // The frame is its own parent frame, so views reach it through getFrame.
    parentFrame = this;
    // The back buffer is at least 1×1, so a zero-sized frame still has a valid surface.
    backBuffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, s.width()), std::max(1, s.height()));
    backgroundColor = kBlackCColor;
    // The whole frame is invalid at first, so the first idle paints everything.
    invalidArea = size;
}

CFrame::~CFrame()
{
    // The modal view's reference is released before the children are removed. Focus and mouse
    // pointers are cleared so that no removal touches them.
    setModalView(nullptr);
    focusView = nullptr;
    mouseView = nullptr;
    CViewContainer::removeAll(true);
    // The frame leaves the open list before its window goes, so the message sink never picks a
    // frame without a window.
    RemoveOpenFrame(this);
    window.reset();
    cairo_surface_destroy(backBuffer);
}

bool CFrame::isWindowOpen() const
{
    return window && window->id != 0;
}

unsigned long CFrame::getWindowId() const
{
    return window ? window->id : 0;
}

int CFrame::getConnectionFd() const
{
    return window && window->display ? ConnectionNumber(window->display) : -1;
}

cairo_surface_t* CFrame::getBackBuffer() const
{
    return backBuffer;
}

void CFrame::invalidRect(const CRect& rect)
{
    CRect r = rect;
    // Areas outside the frame are cut off before they join the invalid area.
    r.bound(size);
    invalidArea.unite(r);
}

void CFrame::invalid()
{
    invalidArea = size;
}

void CFrame::paint(const CRect& area)
{
    {
        CDrawContext context(backBuffer);
        context.setClipRect(area);
        CViewContainer::drawRect(&context, area);
        // A modal view that is a child other than the last was drawn below later children. It is
        // drawn again over the area so that it stays on top, with the clip set again first.
        if (modalView && !children.empty() && children.back() != modalView &&
            modalView->getViewSize().rectOverlap(area)) {
            context.setClipRect(area);
            modalView->drawRect(&context, area);
        }
    }
    // The back buffer is flushed before it is used as a source. Only the painted area is copied to
    // the window.
    cairo_surface_flush(backBuffer);
    if (isWindowOpen() && window->surface) {
        cairo_t* cr = cairo_create(window->surface);
        cairo_set_source_surface(cr, backBuffer, 0, 0);
        cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(window->surface);
        XFlush(window->display);
    }
}

void CFrame::idle()
{
    CRect region = invalidArea;
    // The invalid area is cleared before painting, so anything invalidated during the paint waits
    // for the next idle.
    invalidArea = CRect();
    // Dirty descendants add their rectangles, and collectDirty marks them clean.
    collectDirty(region);
    region.bound(size);
    if (!region.isEmpty())
        paint(region);
}

void CFrame::drawAll()
{
    invalidArea = CRect();
    paint(size);
}

bool CFrame::writePng(const std::filesystem::path& file) const
{
    // The file holds the back buffer as last painted, so this also works for an offscreen frame.
    return cairo_surface_write_to_png(backBuffer, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

int CFrame::processEvents()
{
    // While a message box is up its own loop reads the connection.
    if (!isWindowOpen() || messageBoxOpen)
        return 0;
    int count = 0;
    Display* d = window->display;
    // Every pending event is handled, then one idle paints what they invalidated. The return value
    // is the number of events read, including filtered ones.
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        ++count;
        // A key of a compose sequence is the input method's until the
        // sequence ends.
        if (XFilterEvent(&e, 0))
            continue;
        switch (e.type) {
        case Expose:
            // An X expose area (x, y, width, height) becomes left, top, right, bottom.
            invalidRect(CRect(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height));
            break;
        case ButtonPress: {
            const CPoint p(e.xbutton.x, e.xbutton.y);
            // The X state holds the buttons held before this press. The pressed button's bit is
            // added below.
            const int32_t mods = Buttons(e.xbutton.state);
            // Button 4 is a notch away from the user (+1) and button 5 a notch toward the user
            // (−1). The wheel never counts as a press.
            if (e.xbutton.button == Button4 || e.xbutton.button == Button5)
                mouseWheel(p, e.xbutton.button == Button4 ? 1.0f : -1.0f, mods);
            else if (const int32_t bit = ButtonBit(e.xbutton.button))
                mouseDown(p, mods | bit);
            break;
        }
        case ButtonRelease:
            if (const int32_t bit = ButtonBit(e.xbutton.button))
                mouseUp(CPoint(e.xbutton.x, e.xbutton.y),
                        (Buttons(e.xbutton.state) & ~kModifierMask) | bit | Modifiers(e.xbutton.state));
            break;
        case MotionNotify:
            mouseMoved(CPoint(e.xmotion.x, e.xmotion.y), Buttons(e.xmotion.state));
            break;
        case KeyPress:
            for (const VstKeyCode& key : KeysFromEvent(e.xkey, window->inputContext))
                keyDown(key);
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&e.xmapping);
            break;
        default:
            break;
        }
    }
    idle();
    return count;
}

void CFrame::mouseDown(CPoint where, int32_t buttons)
{
    // A click outside the focus view's rectangle takes the focus away before the click is handled.
    if (focusView && !focusView->getViewSize().pointInside(where))
        setFocusView(nullptr);
    // Only a kMouseEventHandled result captures the mouse. Other results leave no view to receive
    // moves and the release.
    mouseView = nullptr;
    releaseAfterBox = false;
    CPoint p = where;
    if (modalView) {
        // With a modal view up, clicks outside its mouseable area are ignored.
        if (!modalView->getMouseableArea().pointInside(where))
            return;
        if (modalView->onMouseDown(p, buttons) == kMouseEventHandled)
            mouseView = modalView;
    } else if (CViewContainer::onMouseDown(p, buttons) == kMouseEventHandled) {
        // The frame itself captures the mouse, so moves and the release pass through the
        // container's own routing.
        mouseView = this;
    }
    if (releaseAfterBox) {
        // A message box answered during the press had the release.
        releaseAfterBox = false;
        if (mouseView)
            mouseUp(where, buttons);
    }
}

void CFrame::mouseUp(CPoint where, int32_t buttons)
{
    CView* v = mouseView;
    // The capture is cleared before the call, so a press during the handler starts fresh.
    mouseView = nullptr;
    if (v == this)
        CViewContainer::onMouseUp(where, buttons);
    else if (v)
        v->onMouseUp(where, buttons);
}

void CFrame::mouseMoved(CPoint where, int32_t buttons)
{
    if (mouseView == this)
        CViewContainer::onMouseMoved(where, buttons);
    else if (mouseView)
        mouseView->onMouseMoved(where, buttons);
}

bool CFrame::mouseWheel(CPoint where, float distance, int32_t buttons)
{
    if (modalView)
        return modalView->getMouseableArea().pointInside(where) && modalView->onWheel(where, distance, buttons);
    return CViewContainer::onWheel(where, distance, buttons);
}

bool CFrame::keyDown(VstKeyCode key)
{
    // Keys go only to the focus view. The result is true when that view reports it used the key
    // (1).
    if (focusView)
        return focusView->onKeyDown(key) == 1;
    return false;
}

bool CFrame::setModalView(CView* view)
{
    // A new modal view cannot replace a current one: the current one must be cleared first.
    if (view && modalView)
        return false;
    if (modalView) {
        CView* old = modalView;
        modalView = nullptr;
        if (mouseView == old)
            mouseView = nullptr;
        invalidRect(old->getViewSize());
        // The frame's own removeView is bypassed. The view is removed only if the frame added it,
        // and its container reference is dropped.
        if (modalAdded)
            CViewContainer::removeView(old, true);
        modalAdded = false;
        // This releases the reference the frame took when the view became modal.
        old->forget();
    }
    if (view) {
        view->remember();
        modalView = view;
        // The frame keeps one reference as the modal view. When it adds the view as a child, it
        // gives a second reference to addView, because the container takes over the caller's
        // reference.
        modalAdded = !isChild(view);
        if (modalAdded) {
            view->remember();
            addView(view);
        } else {
            invalidRect(view->getViewSize());
        }
    }
    return true;
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return;
    CView* old = focusView;
    focusView = view;
    // The old view loses focus after focusView already names the new one.
    if (old)
        old->looseFocus();
    if (view) {
        view->takeFocus();
        // Keys go to the window that has the input focus: ask for it.
        if (isWindowOpen()) {
            // The request is made under a trap, because the window may not be viewable.
            XErrorTrap trap(window->display);
            XSetInputFocus(window->display, window->id, RevertToParent, CurrentTime);
        }
    }
}

void CFrame::forgetView(CView* view)
{
    if (focusView == view)
        setFocusView(nullptr);
    if (mouseView == view)
        mouseView = nullptr;
    if (modalView == view) {
        modalView = nullptr;
        modalAdded = false;
        // Forgetting the modal view releases the frame's modal reference here. Its container
        // reference stays with the removal.
        view->forget();
    }
}

bool CFrame::removeView(CView* view, bool withForget)
{
    // A view that is not a child is refused, and nothing is cleared.
    if (!isChild(view))
        return false;
    forgetView(view);
    // A drag routed through the container loses its target, so it ends as well.
    if (mouseView == this)
        mouseView = nullptr;
    return CViewContainer::removeView(view, withForget);
}

bool CFrame::removeAll(bool withForget)
{
    // Removal goes one child at a time from the last, through the frame's removeView, so each
    // child's focus, mouse and modal references are cleared first.
    while (!children.empty())
        removeView(children.back(), withForget);
    return true;
}

void CFrame::beginEdit(int32_t tag)
{
    if (editor)
        editor->beginEdit(tag);
}

void CFrame::endEdit(int32_t tag)
{
    if (editor)
        editor->endEdit(tag);
}

std::pair<COptionMenu*, int32_t> CFrame::popupMenu(COptionMenu* menu, CPoint where)
{
    // A chooser that has been set replaces the popup entirely, even without a window.
    if (menuChooser)
        return menuChooser(menu, where);
    if (!isWindowOpen())
        return {nullptr, -1};
    // While the menu is open the editor keeps the host and its process going.
    auto result = RunMenuPopup(window->display, window->id, menu, where, [this] {
        if (editor)
            editor->runIdleStuff();
    });
    // Events of the frame's own window that arrived meanwhile are read next.
    return result;
}

kg::platform::MessageAnswer CFrame::showMessageBox(const std::string& caption, const std::string& text,
                                                   kg::platform::MessageIcon icon, kg::platform::MessageButtons buttons)
{
    // A box is shown only on the thread that made the window, with a window open and no box
    // already open. Otherwise the answer is kNoAnswer, and the sink falls back to standard error.
    if (!isWindowOpen() || messageBoxOpen || window->thread != std::this_thread::get_id())
        return kNoAnswer;
    // The open flag stops processEvents from reading the connection the box's loop uses. The idle
    // below paints pending changes before the box covers the frame.
    messageBoxOpen = true;
    idle();
    kg::platform::MessageAnswer answer = kNoAnswer;
    {
        XErrorTrap trap(window->display); // the host may destroy its window meanwhile
        answer = RunMessageBox(
            window->display, window->id, MessageBoxContent{caption, text, icon, buttons},
            [this] {
                if (editor)
                    editor->runIdleStuff();
                idle();
            },
            [this](const XEvent& e) {
                // Exposes of the frame's window seen by the box's loop mark those areas for the
                // next idle.
                if (e.type == Expose && e.xexpose.window == window->id)
                    invalidRect(
                        CRect(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height));
            });
    }
    messageBoxOpen = false;
    // The box took the release of a click that opened it (a button that
    // asks on its press): the click ends when the press handler returns.
    {
        ::Window root = 0, child = 0;
        int rx = 0, ry = 0, x = 0, y = 0;
        unsigned mask = 0;
        // A release while the box was up went to the box. If no button is still held, mouseDown
        // delivers the release after its press handler returns.
        if (XQueryPointer(window->display, window->id, &root, &child, &rx, &ry, &x, &y, &mask) &&
            !(mask & (Button1Mask | Button2Mask | Button3Mask)))
            releaseAfterBox = true;
    }
    // What the box covered is shown again at once.
    invalid();
    idle();
    return answer;
}
