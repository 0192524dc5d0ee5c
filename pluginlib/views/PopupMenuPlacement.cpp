/*
 * Computes the rectangles of an open pop-up menu from a click point. ForText and ForView build the
 * full menu rectangle, and Finish does the rest. It fits the menu to the screen inset by 5 pixels,
 * lifts a menu cut off near the screen bottom, and moves it toward a pointer outside its visible
 * part. It then flags each side where the menu runs past the visible area and takes a scroll band
 * off that side.
 */
#include "PopupMenuPlacement.h"

#include <algorithm>

namespace {

int32_t Height(const Rect& r)
{
    return r.bottom - r.top;
}
int32_t Width(const Rect& r)
{
    return r.right - r.left;
}

void OffsetRect(Rect& r, int32_t dh, int32_t dv)
{
    r.left = int16_t(r.left + dh);
    r.right = int16_t(r.right + dh);
    r.top = int16_t(r.top + dv);
    r.bottom = int16_t(r.bottom + dv);
}

bool Intersect(const Rect& a, const Rect& b, Rect& out)
{
    out.top = std::max(a.top, b.top);
    out.left = std::max(a.left, b.left);
    out.bottom = std::min(a.bottom, b.bottom);
    out.right = std::min(a.right, b.right);
    return out.top < out.bottom && out.left < out.right;
}

// The shift that brings [lo, hi) inside [min, max) when it fits there.
int32_t FitShift(int32_t lo, int32_t hi, int32_t min, int32_t max)
{
    // A range longer than the bounds stays where it is. Otherwise the overrunning edge is aligned:
    // lo 0 and hi 50 within [5, 100) give +5.
    if (hi - lo > max - min)
        return 0;
    if (lo < min)
        return min - lo;
    if (hi > max)
        return max - hi;
    return 0;
}

} // namespace

PopupMenuPlacement PopupMenuPlacement::ForText(int16_t clickV, int16_t clickH, int32_t step, int16_t itemHeight,
                                               int32_t itemCount, int16_t itemWidth, const Rect& screen)
{
    Rect menu;
    menu.left = int16_t(clickH + 10);
    menu.right = int16_t(menu.left + itemWidth + 2);
    // The click point falls two thirds down the current item's row. With step 2 and height 18, the
    // top is 2 x 18 + 12 = 48 pixels above the click.
    menu.top = int16_t(clickV - (step * itemHeight + itemHeight * 2 / 3));
    menu.bottom = int16_t(menu.top + itemCount * itemHeight);
    return Finish(menu, clickV, clickH, screen, true);
}

PopupMenuPlacement PopupMenuPlacement::ForView(int16_t topV, int16_t leftH, int16_t clickV, int16_t clickH,
                                               int16_t width, int16_t height, const Rect& screen)
{
    Rect menu{topV, leftH, int16_t(topV + height), int16_t(leftH + width)};
    return Finish(menu, clickV, clickH, screen, false);
}

PopupMenuPlacement PopupMenuPlacement::Finish(Rect menu, int16_t clickV, int16_t clickH, const Rect& screenIn,
                                              bool fitToScreen)
{
    // Every later test uses this inset screen, so the menu keeps a 5-pixel margin from each screen
    // edge.
    const Rect screen{int16_t(screenIn.top + 5), int16_t(screenIn.left + 5), int16_t(screenIn.bottom - 5),
                      int16_t(screenIn.right - 5)};
    if (fitToScreen)
        OffsetRect(menu, FitShift(menu.left, menu.right, screen.left, screen.right),
                   FitShift(menu.top, menu.bottom, screen.top, screen.bottom));

    Rect visible;
    // With no overlap at all, the whole menu counts as visible, so the width and lift tests below
    // still have a rectangle to work on.
    if (!Intersect(menu, screen, visible))
        visible = menu;
    const int32_t screenHeight = Height(screen);
    // The lift applies when the visible part starts in the bottom quarter of the screen and the
    // menu cannot fit below that point. The menu then rises by a quarter of the screen height, or
    // by its own height if smaller, and the visible part runs down to the screen bottom.
    if (Height(visible) < Height(menu) && visible.top >= screen.bottom - screenHeight / 4 &&
        screen.bottom - visible.top < Height(menu)) {
        const int32_t lift = std::min(screenHeight / 4, Height(menu));
        OffsetRect(menu, 0, -lift);
        visible.top = int16_t(visible.top - lift);
        visible.bottom = screen.bottom;
    }
    // A visible part narrower than the menu is widened back to the menu's width, away from the
    // edge the screen cut. The clip that follows trims it to the screen again.
    if (Width(visible) < Width(menu)) {
        if (visible.left > screen.left)
            visible.left = int16_t(visible.right - Width(menu));
        else
            visible.right = int16_t(visible.left + Width(menu));
    }
    Rect clipped;
    if (Intersect(visible, screen, clipped))
        visible = clipped;

    // A pointer above or below the visible part: the menu comes to it, by the
    // distance plus a scroll band, as far as the screen allows. (The menu
    // opens to the right of the pointer by design, so only the vertical
    // distance counts.)
    int32_t dv = 0;
    // For example, with visible.top at 100, a click at 90 and the screen top at 5, dv = max(-(10 +
    // 12), 5 - 100) = -22, so the menu moves up 22 pixels.
    if (clickV < visible.top)
        dv = std::max<int32_t>(-(visible.top - clickV + kBand), screen.top - visible.top);
    else if (clickV >= visible.bottom)
        dv = std::min<int32_t>(clickV - visible.bottom + 1 + kBand, screen.bottom - visible.bottom);
    if (dv != 0) {
        OffsetRect(menu, 0, dv);
        OffsetRect(visible, 0, dv);
    }
    (void)clickH;

    PopupMenuPlacement p;
    p.menu = menu;
    p.content = menu;
    // The content equals the menu here, so each flag marks a side where the menu extends beyond
    // the visible part. That side gives up a 12-pixel band.
    if (p.content.top < visible.top) {
        p.flags |= kMoreAbove;
        visible.top = int16_t(visible.top + kBand);
    }
    if (p.content.bottom > visible.bottom) {
        p.flags |= kMoreBelow;
        visible.bottom = int16_t(visible.bottom - kBand);
    }
    if (p.content.left < visible.left) {
        p.flags |= kMoreLeft;
        visible.left = int16_t(visible.left + kBand);
    }
    if (p.content.right > visible.right) {
        p.flags |= kMoreRight;
        visible.right = int16_t(visible.right - kBand);
    }
    p.visible = visible;
    return p;
}
