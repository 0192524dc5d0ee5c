/*
 * Maps control values to needle endpoints and pointer angles back to values, in both directions.
 */
#include "DialGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.1415926538;
}

DialGeometry::Needle DialGeometry::NeedleFor(const Rect& r, int32_t value, bool cyclical, bool reverse)
{
    // The full positive value maps to pi (180 degrees), or 144 degrees after the 0.8 factor.
    // Subtracting pi/2 makes value 0 point up, because v grows downward: value 0 puts the outer
    // end at (ch, cv - ry).
    double angle = value / 2147483647.0 * kPi;
    if (!cyclical)
        angle *= 0.8;
    if (reverse)
        angle = -angle;
    angle -= kPi / 2.0;
    // Uses the ellipse inset by 8 on every side.
    const int32_t top = r.top + 8, left = r.left + 8, bottom = r.bottom - 8, right = r.right - 8;
    const int32_t rx = (right - left) / 2, ry = (bottom - top) / 2;
    const int32_t ch = (right + left) / 2, cv = (bottom + top) / 2;
    Needle n;
    n.outerH = int16_t(std::trunc(ch + rx * std::cos(angle)));
    n.outerV = int16_t(std::trunc(cv + ry * std::sin(angle)));
    n.innerH = int16_t(std::trunc(ch + rx * std::cos(angle) * 0.25));
    n.innerV = int16_t(std::trunc(cv + ry * std::sin(angle) * 0.25));
    return n;
}

int32_t DialGeometry::ValueForAngle(int32_t degrees, int32_t current, bool cyclical, bool reverse)
{
    // Angles above 180 become negative, and a non-cyclical dial's 144 degrees are stretched by
    // 10/8 to a full half-turn before clamping.
    int32_t a = degrees;
    if (a > 180)
        a -= 360;
    if (reverse)
        a = -a;
    if (!cyclical)
        a = a * 10 / 8;
    a = std::clamp(a, -180, 180);
    // Maps plus or minus 180 degrees onto 16 bits: 90 gives 16384, and 180 gives 32767.
    a = a == 180 ? 32767 : a * 65536 / 360;
    if (a == (current >> 16))
        return current;
    // Keeps current when its high word already equals a. Otherwise a positive angle gets 2 * a in
    // the low word: a = 16384 returns 0x40008000. Zero and negative angles get a low word of 0.
    const uint32_t high = uint32_t(a) << 16;
    return a >= 1 ? int32_t(high + (uint32_t(2 * a) & 0xFFFFu)) : int32_t(high);
}
