#include "MessageBoxWindow.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "vstgui/CDrawContext.h"

using kg::platform::MessageAnswer;
using kg::platform::MessageButtons;
using kg::platform::MessageIcon;

namespace {

// Not MessageAnswer::None: Xlib defines None as a macro.
constexpr MessageAnswer kNoAnswer{};
constexpr int kMargin = 16;
constexpr int kTitleHeight = 24;
constexpr int kIconSize = 32;
constexpr int kLineHeight = 18;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kTextWidthLimit = 380;
const CFontDesc kTextFont = kNormalFont;
const CFontDesc kTitleFont = kSystemFont;

/** Splits `text` into lines no wider than `limit` (a single word wider than
 *  that stays whole on its own line). */
std::vector<std::string> Wrap(CDrawContext& measure, const std::string& text, int limit)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            const size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string word = paragraph.substr(at, space - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure.getStringWidth(longer) > limit) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void SetSource(cairo_t* cr, const CColor& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

/** The icon's disc and mark, drawn as shapes. */
void DrawIcon(CDrawContext& c, MessageIcon icon, const CRect& r)
{
    cairo_t* cr = c.cairo();
    const double cx = r.left + r.width() / 2.0, cy = r.top + r.height() / 2.0, radius = r.width() / 2.0;
    cairo_save(cr);
    const CColor disc = icon == MessageIcon::Error     ? CColor{204, 0, 0, 255}
                        : icon == MessageIcon::Warning ? CColor{237, 160, 0, 255}
                                                       : CColor{52, 101, 164, 255};
    SetSource(cr, disc);
    cairo_arc(cr, cx, cy, radius, 0, 6.283185307179586);
    cairo_fill(cr);
    SetSource(cr, kWhiteCColor);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (icon == MessageIcon::Error) {
        const double d = radius * 0.4;
        cairo_move_to(cr, cx - d, cy - d);
        cairo_line_to(cr, cx + d, cy + d);
        cairo_move_to(cr, cx + d, cy - d);
        cairo_line_to(cr, cx - d, cy + d);
        cairo_stroke(cr);
    } else {
        // "!" for a warning, "i" for information: a bar and a dot.
        const bool warning = icon == MessageIcon::Warning;
        const double barTop = warning ? cy - radius * 0.5 : cy - radius * 0.1;
        const double barEnd = warning ? cy + radius * 0.15 : cy + radius * 0.5;
        const double dot = warning ? cy + radius * 0.48 : cy - radius * 0.45;
        cairo_move_to(cr, cx, barTop);
        cairo_line_to(cr, cx, barEnd);
        cairo_stroke(cr);
        cairo_arc(cr, cx, dot, 2.2, 0, 6.283185307179586);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

int ButtonAt(const MessageBoxLayout& layout, int x, int y)
{
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        if (layout.buttons[i].pointInside(CPoint(x, y)))
            return static_cast<int>(i);
    return -1;
}

} // namespace

MessageBoxLayout LayoutMessageBox(const MessageBoxContent& content, int maxWidth)
{
    MessageBoxLayout layout;
    switch (content.buttons) {
    case MessageButtons::YesNo:
        layout.labels = {"Yes", "No"};
        layout.answers = {MessageAnswer::Yes, MessageAnswer::No};
        break;
    case MessageButtons::OkCancel:
        layout.labels = {"OK", "Cancel"};
        layout.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
        break;
    case MessageButtons::Ok:
        layout.labels = {"OK"};
        layout.answers = {MessageAnswer::Ok};
        break;
    }
    const int textLeft = kMargin + kIconSize + kMargin;
    const int limit = std::max(120, std::min(kTextWidthLimit, maxWidth - textLeft - kMargin));
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    int textWidth = 0, titleWidth = 0;
    {
        CDrawContext measure(probe);
        measure.setFont(kTextFont);
        layout.lines = Wrap(measure, content.text, limit);
        for (const std::string& line : layout.lines)
            textWidth = std::max<int>(textWidth, measure.getStringWidth(line));
        measure.setFont(kTitleFont);
        titleWidth = measure.getStringWidth(content.caption);
    }
    cairo_surface_destroy(probe);
    const int buttonsWidth = static_cast<int>(layout.labels.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    int width = std::max({textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin, titleWidth + 2 * kMargin, 240});
    width = std::max(std::min(width, maxWidth), buttonsWidth + 2 * kMargin);
    const int textHeight = static_cast<int>(layout.lines.size()) * kLineHeight;
    const int bodyTop = kTitleHeight + kMargin;
    const int bodyHeight = std::max(kIconSize, textHeight);
    const int buttonsTop = bodyTop + bodyHeight + kMargin;
    layout.width = width;
    layout.height = buttonsTop + kButtonHeight + kMargin;
    layout.titleBar = CRect(0, 0, width, kTitleHeight);
    layout.icon = CRect(kMargin, bodyTop, kMargin + kIconSize, bodyTop + kIconSize);
    layout.textArea = CRect(textLeft, bodyTop + (bodyHeight - textHeight) / 2, width - kMargin,
                            bodyTop + (bodyHeight - textHeight) / 2 + textHeight);
    int x = width - kMargin - buttonsWidth;
    for (size_t i = 0; i < layout.labels.size(); ++i, x += kButtonWidth + kButtonGap)
        layout.buttons.emplace_back(x, buttonsTop, x + kButtonWidth, buttonsTop + kButtonHeight);
    return layout;
}

void PaintMessageBox(cairo_surface_t* surface, const MessageBoxContent& content, const MessageBoxLayout& layout,
                     int focused, int pressed)
{
    CDrawContext c(surface);
    const CRect all(0, 0, layout.width, layout.height);
    c.setFillColor(CColor{236, 236, 236, 255});
    c.fillRect(all);
    c.setFillColor(CColor{70, 70, 70, 255});
    c.fillRect(layout.titleBar);
    c.setFont(kTitleFont);
    c.setFontColor(kWhiteCColor);
    CRect title = layout.titleBar;
    title.inset(kMargin / 2, 0);
    c.drawString(content.caption, title, false, kLeftText);
    c.setFrameColor(CColor{70, 70, 70, 255});
    c.drawRect(all);

    DrawIcon(c, content.icon, layout.icon);
    c.setFont(kTextFont);
    c.setFontColor(kBlackCColor);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const int top = layout.textArea.top + static_cast<int>(i) * kLineHeight;
        c.drawString(layout.lines[i], CRect(layout.textArea.left, top, layout.textArea.right, top + kLineHeight), false,
                     kLeftText);
    }
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const CRect& b = layout.buttons[i];
        const bool down = static_cast<int>(i) == pressed;
        c.setFillColor(down ? CColor{200, 200, 200, 255} : CColor{250, 250, 250, 255});
        c.fillRect(b);
        const bool isFocused = static_cast<int>(i) == focused;
        c.setFrameColor(isFocused ? CColor{52, 101, 164, 255} : CColor{130, 130, 130, 255});
        c.setLineWidth(isFocused ? 2 : 1);
        c.drawRect(b);
        c.setLineWidth(1);
        c.setFontColor(kBlackCColor);
        c.drawString(layout.labels[i], b, false, kCenterText);
    }
}

MessageAnswer RunMessageBox(Display* d, Window parent, const MessageBoxContent& content,
                            const std::function<void()>& idle, const std::function<void(const XEvent&)>& other)
{
    XWindowAttributes pa{};
    // A box over a window that is not on the screen could never be answered.
    if (!XGetWindowAttributes(d, parent, &pa) || pa.map_state != IsViewable)
        return kNoAnswer;
    const MessageBoxLayout layout = LayoutMessageBox(content, std::max(pa.width - 20, 200));
    const int x = std::max(0, (pa.width - layout.width) / 2);
    const int y = std::max(0, (pa.height - layout.height) / 2);
    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(d, DefaultScreen(d));
    a.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | StructureNotifyMask;
    const Window box =
        XCreateWindow(d, parent, x, y, static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
    XStoreName(d, box, content.caption.c_str());
    cairo_surface_t* surface = cairo_xlib_surface_create(d, box, pa.visual, layout.width, layout.height);
    XMapRaised(d, box);
    XSync(d, False);
    // The box takes the keyboard, so Return and Escape reach it wherever the
    // pointer is; when another client holds the keyboard a moment, it asks
    // for the input focus instead.
    bool grabbed = false;
    for (int tries = 0; tries < 20 && !grabbed; ++tries) {
        XWindowAttributes ba{};
        if (XGetWindowAttributes(d, box, &ba) && ba.map_state == IsViewable)
            grabbed = XGrabKeyboard(d, box, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!grabbed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!grabbed)
        XSetInputFocus(d, box, RevertToParent, CurrentTime);

    const int last = static_cast<int>(layout.answers.size()) - 1;
    int focused = 0, pressed = -1;
    bool gone = false;
    MessageAnswer answer = kNoAnswer;
    auto paint = [&] {
        PaintMessageBox(surface, content, layout, focused, pressed);
        cairo_surface_flush(surface);
        XFlush(d);
    };
    auto key = [&](XKeyEvent& e) {
        switch (XLookupKeysym(&e, 0)) {
        case XK_Return:
        case XK_KP_Enter:
        case XK_space:
            answer = layout.answers[static_cast<size_t>(focused)];
            break;
        case XK_Escape:
            answer = layout.answers[static_cast<size_t>(last)];
            break;
        case XK_Tab:
            focused = (e.state & ShiftMask) ? (focused + last) % (last + 1) : (focused + 1) % (last + 1);
            paint();
            break;
        case XK_ISO_Left_Tab:
        case XK_Left:
            focused = std::max(0, focused - 1);
            paint();
            break;
        case XK_Right:
            focused = std::min(last, focused + 1);
            paint();
            break;
        default:
            break;
        }
    };
    while (answer == kNoAnswer && !gone) {
        if (XPending(d) == 0) {
            pollfd fd{ConnectionNumber(d), POLLIN, 0};
            if (poll(&fd, 1, 50) == 0) {
                if (idle)
                    idle();
                continue;
            }
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.xany.window != box) {
            if (e.type == KeyPress)
                key(e.xkey); // the focus stayed elsewhere: keys still answer the box
            else if (e.type == DestroyNotify && e.xdestroywindow.window == box)
                gone = true;
            else if (other)
                other(e);
            continue;
        }
        switch (e.type) {
        case Expose:
            if (e.xexpose.count == 0)
                paint();
            break;
        case ButtonPress:
            if (e.xbutton.button == Button1) {
                pressed = ButtonAt(layout, e.xbutton.x, e.xbutton.y);
                if (pressed >= 0)
                    focused = pressed;
                paint();
            }
            break;
        case ButtonRelease:
            if (e.xbutton.button == Button1) {
                if (pressed >= 0 && ButtonAt(layout, e.xbutton.x, e.xbutton.y) == pressed)
                    answer = layout.answers[static_cast<size_t>(pressed)];
                pressed = -1;
                paint();
            }
            break;
        case KeyPress:
            key(e.xkey);
            break;
        case DestroyNotify:
            gone = true;
            break;
        default:
            break;
        }
    }
    if (gone) {
        // The parent went away with the box: nobody chose anything.
        cairo_surface_destroy(surface);
        return layout.answers[static_cast<size_t>(last)];
    }
    if (grabbed)
        XUngrabKeyboard(d, CurrentTime);
    cairo_surface_destroy(surface);
    XDestroyWindow(d, box);
    XFlush(d);
    return answer;
}
