#pragma once
// Points and rectangles of the drawing layer, in pixels; y grows downward.
#include <algorithm>
#include <cstdint>

/** A point: horizontal then vertical. */
struct CPoint {
    int32_t h = 0;
    int32_t v = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int32_t horizontal, int32_t vertical) : h(horizontal), v(vertical) { }
    constexpr bool operator==(const CPoint&) const = default;
    CPoint& offset(int32_t dh, int32_t dv)
    {
        h += dh;
        v += dv;
        return *this;
    }
};

/** A rectangle; right and bottom lie just outside it. */
struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) { }
    constexpr CRect(CPoint origin, CPoint size)
        : left(origin.h), top(origin.v), right(origin.h + size.h), bottom(origin.v + size.v)
    {
    }
    constexpr bool operator==(const CRect&) const = default;

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    CRect& setWidth(int32_t w)
    {
        right = left + w;
        return *this;
    }
    CRect& setHeight(int32_t h)
    {
        bottom = top + h;
        return *this;
    }
    CRect& offset(int32_t dx, int32_t dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    /** Moves the rectangle so that its top-left corner is (x, y). */
    CRect& moveTo(int32_t x, int32_t y) { return offset(x - left, y - top); }
    CRect& inset(int32_t dx, int32_t dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    constexpr bool pointInside(const CPoint& p) const
    {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    constexpr bool rectOverlap(const CRect& r) const
    {
        return r.left < right && r.right > left && r.top < bottom && r.bottom > top;
    }
    /** Intersection with `r` (empty when they do not overlap). */
    CRect& bound(const CRect& r)
    {
        left = std::max(left, r.left);
        top = std::max(top, r.top);
        right = std::max(left, std::min(right, r.right));
        bottom = std::max(top, std::min(bottom, r.bottom));
        return *this;
    }
    /** Smallest rectangle holding both (an empty one adds nothing). */
    CRect& unite(const CRect& r)
    {
        if (r.isEmpty())
            return *this;
        if (isEmpty())
            return *this = r;
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        return *this;
    }
    constexpr CPoint getTopLeft() const { return {left, top}; }
};
