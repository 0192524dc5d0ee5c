// The pop-up list of an option menu drawn offscreen: the tick of the current
// entry and the arrow of a submenu entry are marks of their own shape, not
// the hollow box a font draws for a glyph it lacks.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>

#include "MenuPopup.h"
#include "VstguiTestSupport.h"

namespace {

/** The dark pixels of an area of an image. */
struct Ink {
    CRect box; // their bounding box (empty: none)
    int count = 0;
    bool at(int x, int y) const { return pixels[static_cast<size_t>((y - area.top) * area.width() + x - area.left)]; }
    CRect area;
    std::vector<bool> pixels;
};

Ink InkIn(cairo_surface_t* image, const CRect& area)
{
    Ink ink;
    ink.area = area;
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    ink.box = CRect(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            const bool dark = ((p >> 16) & 0xff) < 128 && ((p >> 8) & 0xff) < 128 && (p & 0xff) < 128;
            ink.pixels.push_back(dark);
            if (dark) {
                ++ink.count;
                ink.box = CRect(std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                                std::max(ink.box.bottom, y + 1));
            }
        }
    return ink;
}

/** Dark pixels in a corner quarter of the ink's bounding box. */
int InkInCorner(const Ink& ink, bool right, bool bottom)
{
    const int w = ink.box.width() / 3, h = ink.box.height() / 3;
    const int x0 = right ? ink.box.right - w : ink.box.left, y0 = bottom ? ink.box.bottom - h : ink.box.top;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            n += ink.at(x, y);
    return n;
}

TEST(MenuList, TickAndSubmenuArrowAreDrawnMarks)
{
    auto* sub = new COptionMenu(CRect(), nullptr, 0);
    sub->addEntry("Mine");
    auto* menu = new COptionMenu(CRect(0, 0, 155, 31), nullptr, 47, nullptr, nullptr, kCheckStyle);
    menu->addEntry("Clean");
    menu->addEntry("Red Lead");
    menu->addEntry(sub, "Delete");
    sub->forget();
    menu->setCurrent(1);

    const MenuListLayout layout = LayoutMenuList(menu);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.width, layout.height);
    PaintMenuList(image, menu, layout, -1);
    cairo_surface_flush(image);

    // The tick stands before the current entry only.
    const CRect& current = layout.rows[1];
    const Ink tick = InkIn(image, CRect(current.left + 2, current.top, current.left + 21, current.bottom));
    ASSERT_GT(tick.count, 10);
    EXPECT_EQ(InkIn(image,
                    CRect(layout.rows[0].left + 2, layout.rows[0].top, layout.rows[0].left + 21, layout.rows[0].bottom))
                  .count,
              0);
    // A tick: its short stroke ends low, its long one high on the right; the
    // top-left corner of its extent is empty, where a box has its frame.
    EXPECT_EQ(InkInCorner(tick, false, false), 0);
    EXPECT_GT(InkInCorner(tick, true, false), 0);
    EXPECT_GT(InkInCorner(tick, false, true) + InkInCorner(tick, true, true), 0);
    EXPECT_GE(tick.box.height(), 6);

    // The submenu arrow points right: its right corners are empty.
    const CRect& withSub = layout.rows[2];
    const Ink arrow = InkIn(image, CRect(withSub.right - 20, withSub.top, withSub.right - 2, withSub.bottom));
    ASSERT_GT(arrow.count, 6);
    EXPECT_EQ(InkInCorner(arrow, true, false), 0);
    EXPECT_EQ(InkInCorner(arrow, true, true), 0);
    EXPECT_GT(InkInCorner(arrow, false, false), 0);
    cairo_surface_destroy(image);
    menu->forget();
}

} // namespace
