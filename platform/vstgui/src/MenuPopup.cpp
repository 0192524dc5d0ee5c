/*
 * Pops up an option menu and its submenus on X11 as borderless windows, one ListWindow per open
 * level. It runs its own event loop until an entry is chosen, a press lands outside every list or
 * Escape is pressed. LayoutMenuList sizes the rows and PaintMenuList draws them onto a cairo
 * surface. RunMenuPopup holds the pointer and keyboard grabs, tracks hovering, opens or closes
 * levels, and returns the chosen entry's menu and index, or null and -1.
 */
#include "MenuPopup.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <vector>

#include "vstgui/CDrawContext.h"
#include "vstgui/COptionMenu.h"

namespace {

/** One open list. */
struct ListWindow {
    Display* display;
    COptionMenu* menu;
    Window id = 0;
    cairo_surface_t* surface = nullptr;
    // The window's place and size in root-window coordinates, which all hit tests use.
    CRect rootRect;
    // Row under the pointer, or -1 for none.
    int hover = -1;
    std::vector<CRect> rows; // entry rectangles in window coordinates

    ListWindow(Display* d, COptionMenu* m, int x, int y) : display(d), menu(m)
    {
        const int screen = DefaultScreen(d);
        const MenuListLayout layout = LayoutMenuList(m);
        rows = layout.rows;
        const int width = layout.width, height = layout.height;
        // Keep the list on the screen.
        x = std::max(0, std::min(x, DisplayWidth(d, screen) - width));
        y = std::max(0, std::min(y, DisplayHeight(d, screen) - height));
        rootRect = CRect(x, y, x + width, y + height);
        XSetWindowAttributes a{};
        // Override-redirect keeps the window manager from placing or decorating the window.
        a.override_redirect = True;
        a.background_pixel = WhitePixel(d, screen);
        a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        id = XCreateWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           1, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
        surface = cairo_xlib_surface_create(d, id, DefaultVisual(d, screen), width, height);
        XMapRaised(d, id);
    }

    ~ListWindow()
    {
        cairo_surface_destroy(surface);
        XDestroyWindow(display, id);
    }

    int rowAt(int rootX, int rootY) const
    {
        // Root coordinates are shifted into the window's own before the rows are tested.
        const CPoint p(rootX - rootRect.left, rootY - rootRect.top);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].pointInside(p))
                return static_cast<int>(i);
        return -1;
    }

    void paint()
    {
        // The layout is rebuilt from the stored rows and the window size rather than measured
        // again.
        PaintMenuList(surface, menu, MenuListLayout{rows, rootRect.width(), rootRect.height()}, hover);
        cairo_surface_flush(surface);
    }
};

/** A tick in `r` as two strokes, whatever glyphs the menu's font has. */
void DrawTick(CDrawContext& c, const CRect& r)
{
    cairo_t* cr = c.cairo();
    const double s = std::min(r.width(), r.height()) * 0.6;
    const double x = r.left + (r.width() - s) / 2.0, y = r.top + (r.height() - s) / 2.0;
    cairo_save(cr);
    const CColor k = c.getFontColor();
    cairo_set_source_rgba(cr, k.red / 255.0, k.green / 255.0, k.blue / 255.0, k.alpha / 255.0);
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x, y + s * 0.55);
    cairo_line_to(cr, x + s * 0.38, y + s * 0.92);
    cairo_line_to(cr, x + s, y + s * 0.08);
    cairo_stroke(cr);
    cairo_restore(cr);
}

/** The small right-pointing triangle of an entry with a submenu. */
void DrawSubmenuArrow(CDrawContext& c, const CRect& r)
{
    cairo_t* cr = c.cairo();
    const double h = 8.0, w = 5.0;
    const double x = r.left + (r.width() - w) / 2.0, y = r.top + (r.height() - h) / 2.0;
    cairo_save(cr);
    const CColor k = c.getFontColor();
    cairo_set_source_rgba(cr, k.red / 255.0, k.green / 255.0, k.blue / 255.0, k.alpha / 255.0);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y + h / 2.0);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

MenuListLayout LayoutMenuList(COptionMenu* menu)
{
    MenuListLayout layout;
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    // At least 80 pixels wide, and 48 more than the widest title to leave room for the tick column
    // and the submenu arrow.
    int width = 80;
    {
        CDrawContext measure(probe);
        measure.setFont(kNormalFont);
        for (int i = 0; i < menu->getNbEntries(); ++i)
            width = std::max(width, measure.getStringWidth(menu->getEntry(i)->getTitle()) + 48);
    }
    cairo_surface_destroy(probe);
    int top = 2;
    for (int i = 0; i < menu->getNbEntries(); ++i) {
        const int h = menu->getEntry(i)->isSeparator() ? kMenuSeparatorHeight : kMenuEntryHeight;
        layout.rows.emplace_back(0, top, width, top + h);
        top += h;
    }
    layout.width = width;
    // Rows start 2 pixels down and 2 more close the list; an empty menu still gets 8 pixels.
    layout.height = std::max(top + 2, 8);
    return layout;
}

void PaintMenuList(cairo_surface_t* surface, COptionMenu* menu, const MenuListLayout& layout, int hover)
{
    CDrawContext c(surface);
    c.setFillColor(CColor{244, 244, 244, 255});
    c.fillRect(CRect(0, 0, layout.width, layout.height));
    c.setFrameColor(CColor{120, 120, 120, 255});
    c.drawRect(CRect(0, 0, layout.width, layout.height));
    c.setFont(kNormalFont);
    const bool ticks = (menu->getStyle() & kCheckStyle) != 0;
    // Bounded by both the rows and the entries, in case the layout and the menu disagree.
    for (int i = 0; i < static_cast<int>(layout.rows.size()) && i < menu->getNbEntries(); ++i) {
        const CMenuItem* item = menu->getEntry(i);
        const CRect& r = layout.rows[static_cast<size_t>(i)];
        if (item->isSeparator()) {
            c.moveTo(CPoint(r.left + 4, r.top + r.height() / 2));
            c.lineTo(CPoint(r.right - 4, r.top + r.height() / 2));
            continue;
        }
        if (i == hover && item->isEnabled()) {
            c.setFillColor(CColor{52, 101, 164, 255});
            c.fillRect(r);
        }
        c.setFontColor(!item->isEnabled() ? CColor{150, 150, 150, 255} : i == hover ? kWhiteCColor : kBlackCColor);
        c.drawString(item->getTitle(), CRect(r.left + 22, r.top, r.right - 18, r.bottom), false, kLeftText);
        // A tick shows for a checked entry and, with kCheckStyle, also for the current one.
        if (item->isChecked() || (ticks && i == menu->getCurrent()))
            DrawTick(c, CRect(r.left + 4, r.top, r.left + 20, r.bottom));
        if (item->getSubmenu())
            DrawSubmenuArrow(c, CRect(r.right - 18, r.top, r.right - 4, r.bottom));
    }
}

std::pair<COptionMenu*, int> RunMenuPopup(Display* d, Window frameWindow, COptionMenu* menu, CPoint where,
                                          const std::function<void()>& idle)
{
    if (!menu || menu->getNbEntries() == 0)
        return {nullptr, -1};
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(d, frameWindow, DefaultRootWindow(d), where.h, where.v, &rx, &ry, &child);

    std::vector<std::unique_ptr<ListWindow>> open;
    open.push_back(std::make_unique<ListWindow>(d, menu, rx, ry));
    // Sync so the server has mapped the window before the grab, which needs it viewable.
    XSync(d, False);
    const Window grab = open.front()->id;
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    bool grabbed = false;
    // Up to 50 tries 10 ms apart, about half a second.
    for (int tries = 0; tries < 50 && !grabbed; ++tries) {
        grabbed =
            XGrabPointer(d, grab, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (!grabbed) // another client may hold it for a moment
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!grabbed) {
        // Without the pointer a click elsewhere would never close the list.
        open.clear();
        XFlush(d);
        return {nullptr, -1};
    }
    XGrabKeyboard(d, grab, False, GrabModeAsync, GrabModeAsync, CurrentTime);

    std::pair<COptionMenu*, int> result{nullptr, -1};
    bool done = false;
    // Searches from the deepest open list down and sets level to the one hit. -1 means inside a
    // list but on no row, such as its border; -2 means outside all of them.
    auto hit = [&](int x, int y, size_t& level) {
        for (size_t l = open.size(); l-- > 0;) {
            if (open[l]->rootRect.pointInside(CPoint(x, y))) {
                level = l;
                return open[l]->rowAt(x, y);
            }
        }
        return -2; // outside every list
    };
    auto repaintAll = [&] {
        for (auto& w : open)
            w->paint();
    };
    while (!done) {
        // With an idle callback, this waits at most 50 ms on the connection when no event is
        // queued and calls the callback on timeout; without one, XNextEvent blocks.
        if (idle && XPending(d) == 0) {
            pollfd fd{ConnectionNumber(d), POLLIN, 0};
            if (poll(&fd, 1, 50) == 0) {
                idle();
                continue;
            }
        }
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        case Expose:
            for (auto& w : open)
                if (w->id == e.xexpose.window)
                    w->paint();
            break;
        case MotionNotify: {
            size_t level = 0;
            const int row = hit(e.xmotion.x_root, e.xmotion.y_root, level);
            if (row == -2)
                break;
            // The reference stays good across resize and push_back because each list is owned by a
            // unique_ptr. Lists deeper than the one under the pointer are closed.
            ListWindow& w = *open[level];
            open.resize(level + 1);
            w.hover = row;
            if (row >= 0) {
                const CMenuItem* item = w.menu->getEntry(row);
                if (item->getSubmenu() && item->isEnabled() && item->getSubmenu()->getNbEntries() > 0) {
                    const CRect& r = w.rows[static_cast<size_t>(row)];
                    // The submenu opens just inside the right edge, level with the row.
                    open.push_back(std::make_unique<ListWindow>(d, item->getSubmenu(), w.rootRect.right - 2,
                                                                w.rootRect.top + r.top));
                }
            }
            // Every open list is repainted, since the hover and the open levels may have changed.
            XSync(d, False);
            repaintAll();
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            size_t level = 0;
            const int row = hit(e.xbutton.x_root, e.xbutton.y_root, level);
            if (row == -2) {
                // A press outside closes the list; the release of the click
                // that opened it does not.
                if (e.type == ButtonPress)
                    done = true;
                break;
            }
            if (row < 0)
                break;
            COptionMenu* m = open[level]->menu;
            const CMenuItem* item = m->getEntry(row);
            // Press and release both choose, so releasing the opening click over an entry picks
            // it. Disabled entries, separators and entries with a submenu are never chosen.
            if (item->isEnabled() && !item->isSeparator() && !item->getSubmenu()) {
                result = {m, row};
                done = true;
            }
            break;
        }
        case KeyPress:
            // Uses the unshifted keysym of the key.
            if (XLookupKeysym(&e.xkey, 0) == XK_Escape)
                done = true;
            break;
        default:
            break;
        }
    }
    // Once the loop ends, both grabs are released and every list window is destroyed.
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    open.clear();
    XFlush(d);
    return result;
}
