#pragma once
// Geometry of the host's drawing layer: points, colours and the rectangle
// operations the library's views use. Rectangles are top, left, bottom,
// right; their right and bottom edges lie outside the rectangle (a rectangle
// of 0, 0, 10, 10 covers 10 x 10 pixels). Any thread: pure functions.
#include <cstdint>

#include "hostlibs/HostPort.h"

namespace digiext {

/** A point: vertical first, then horizontal. */
struct Point {
    int16_t v = 0;
    int16_t h = 0;
};

/** A colour of three unsigned 16-bit components (0 to 65535). */
struct RGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

inline bool operator==(const Point& a, const Point& b)
{
    return a.v == b.v && a.h == b.h;
}
inline bool operator==(const RGBColor& a, const RGBColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

/** True when a rectangle holds no pixel (bottom <= top or right <= left). */
bool EmptyRect(const Rect& r);
/** True when both rectangles have the same four edges. */
bool EqualRect(const Rect& a, const Rect& b);
/** The common part of two rectangles into `out`; false and an all-zero
 *  rectangle when they do not meet. `out` may be one of the inputs. */
bool SectRect(const Rect& a, const Rect& b, Rect* out);
/** The smallest rectangle holding both (an empty one counts as well). */
void UnionRect(const Rect& a, const Rect& b, Rect* out);
/** Moves the left and right edges in by `dh`, top and bottom by `dv`
 *  (negative values grow the rectangle). */
void InsetRect(Rect* r, int16_t dh, int16_t dv);
/** Moves a rectangle by `dh` horizontally and `dv` vertically. */
void OffsetRect(Rect* r, int16_t dh, int16_t dv);
/** True when the pixel at the point lies inside the rectangle. */
bool PtInRect(Point p, const Rect& r);
/** True when two points are the same. */
bool EqualPt(Point a, Point b);
/** A rectangle from its four edges. */
inline Rect MakeRect(int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    return Rect{top, left, bottom, right};
}

} // namespace digiext

inline bool operator==(const Rect& a, const Rect& b)
{
    return digiext::EqualRect(a, b);
}
