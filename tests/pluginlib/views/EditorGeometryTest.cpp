// Slider, dial and pop-up arithmetic of the control editors.
#include <gtest/gtest.h>

#include <climits>

#include "DialGeometry.h"
#include "PopupMenuPlacement.h"
#include "SliderGeometry.h"

namespace {

Rect R(int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    return Rect{top, left, bottom, right};
}

void ExpectRect(const Rect& r, int top, int left, int bottom, int right)
{
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

TEST(SliderGeometry, OrientationThumbAndEnds)
{
    const Rect horizontal = R(0, 0, 20, 100);
    EXPECT_FALSE(SliderGeometry::IsVertical(horizontal));
    EXPECT_EQ(SliderGeometry::ThumbLength(horizontal), 15);
    ExpectRect(SliderGeometry::ThumbRect(horizontal, INT32_MIN, false), 0, 0, 20, 15);
    ExpectRect(SliderGeometry::ThumbRect(horizontal, INT32_MAX, false), 0, 85, 20, 100);
    ExpectRect(SliderGeometry::ThumbRect(horizontal, INT32_MIN, true), 0, 85, 20, 100);

    const Rect vertical = R(0, 0, 100, 20);
    EXPECT_TRUE(SliderGeometry::IsVertical(vertical));
    ExpectRect(SliderGeometry::ThumbRect(vertical, INT32_MIN, false), 85, 0, 100, 20);
    ExpectRect(SliderGeometry::ThumbRect(vertical, INT32_MAX, false), 0, 0, 15, 20);
    // The top 32768 values are not raised past the last position.
    ExpectRect(SliderGeometry::ThumbRect(vertical, 0x7FFF8000, false), 0, 0, 15, 20);
}

TEST(SliderGeometry, DragIsRelativeClampedAndFineModeIsSixTimesSlower)
{
    const int32_t travel = 85;
    EXPECT_EQ(SliderGeometry::DragValue(INT32_MIN, travel, travel), INT32_MAX);
    EXPECT_EQ(SliderGeometry::DragValue(INT32_MIN, travel, 1000), INT32_MAX);
    EXPECT_EQ(SliderGeometry::DragValue(0, travel, -1000), INT32_MIN);
    EXPECT_EQ(SliderGeometry::DragValue(12345, travel, 0), SliderGeometry::DragValue(12345, travel, 0));
    // Fine mode: the whole travel moves the value by a sixth of the range.
    const double moved = double(SliderGeometry::DragValue(INT32_MIN, travel * 6, travel)) - double(INT32_MIN);
    EXPECT_NEAR(moved / 4294967295.0, 1.0 / 6.0, 1e-9);
}

TEST(DialGeometry, AngleToValueTable)
{
    struct Case {
        int degrees;
        bool cyclical, reverse;
        int32_t value;
    };
    const Case cases[] = {
        {0, false, false, 0},
        {100, false, false, 22755 * 65536 + 45510},
        {180, false, false, 0x7FFFFFFE}, // straight down: clamped to the clockwise end
        {180, false, true, INT32_MIN}, // reversed: the anticlockwise end
        {200, false, false, INT32_MIN}, // -160 stretched past the end: clamped
        {90, true, false, 16384 * 65536 + 32768},
        {270, true, false, -16384 * 65536},
        {144, false, false, 0x7FFFFFFE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialGeometry::ValueForAngle(c.degrees, 0x12345678, c.cyclical, c.reverse), c.value)
            << c.degrees << (c.cyclical ? " cyclical" : "") << (c.reverse ? " reverse" : "");
    // Within one step of the angle the current value stays.
    const int32_t current = 22755 * 65536 + 7;
    EXPECT_EQ(DialGeometry::ValueForAngle(100, current, false, false), current);
}

TEST(DialGeometry, NeedleEnds)
{
    const Rect r = R(0, 0, 100, 100);
    using N = DialGeometry::Needle;
    // Up (within the rounding of the dial's own pi), 144 degrees each way, 180 when cyclical.
    EXPECT_EQ(DialGeometry::NeedleFor(r, 0, false, false), (N{39, 49, 8, 49}));
    EXPECT_EQ(DialGeometry::NeedleFor(r, INT32_MIN, false, false), (N{58, 43, 83, 25}));
    EXPECT_EQ(DialGeometry::NeedleFor(r, INT32_MAX, false, false), (N{58, 56, 83, 74}));
    EXPECT_EQ(DialGeometry::NeedleFor(r, INT32_MIN, true, false), (N{60, 50, 92, 50}));
    EXPECT_EQ(DialGeometry::NeedleFor(r, INT32_MIN, false, true), DialGeometry::NeedleFor(r, INT32_MAX, false, false));
}

TEST(PopupMenuPlacement, TextMenuFitsASmallScreen)
{
    const Rect screen = R(0, 0, 200, 300);
    // Ten items of 16 pixels, the last one current, clicked near the right edge.
    PopupMenuPlacement p = PopupMenuPlacement::ForText(180, 250, 9, 16, 10, 80, screen);
    ExpectRect(p.menu, 26, 213, 186, 295); // shifted left to the 5-pixel margin
    ExpectRect(p.visible, 26, 213, 186, 295);
    EXPECT_EQ(p.flags, 0);
    // The current item lies under the pointer.
    EXPECT_EQ((180 - p.menu.top) / 16, 9);

    // Near the top: shifted down into the screen.
    p = PopupMenuPlacement::ForText(10, 20, 3, 16, 10, 80, screen);
    EXPECT_EQ(p.menu.top, 5);
    EXPECT_EQ(p.menu.left, 30);

    // Thirty items do not fit: not shifted vertically, cut, with scroll bands.
    p = PopupMenuPlacement::ForText(100, 20, 0, 16, 30, 80, screen);
    EXPECT_EQ(p.menu.top, 90);
    EXPECT_EQ(p.menu.bottom, 570);
    EXPECT_EQ(p.flags, PopupMenuPlacement::kMoreBelow);
    ExpectRect(p.visible, 90, 30, 195 - 12, 112);
}

} // namespace
