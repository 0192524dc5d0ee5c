#include "hostlibs/HostGeometry.h"

#include <algorithm>

namespace digiext {

bool EmptyRect(const Rect& r)
{
    return r.bottom <= r.top || r.right <= r.left;
}

bool EqualRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool SectRect(const Rect& a, const Rect& b, Rect* out)
{
    const Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
    if (EmptyRect(r)) {
        *out = Rect{};
        return false;
    }
    *out = r;
    return true;
}

void UnionRect(const Rect& a, const Rect& b, Rect* out)
{
    *out = Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                std::max(a.right, b.right)};
}

void InsetRect(Rect* r, int16_t dh, int16_t dv)
{
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom - dv);
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right - dh);
}

void OffsetRect(Rect* r, int16_t dh, int16_t dv)
{
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom + dv);
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right + dh);
}

bool PtInRect(Point p, const Rect& r)
{
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

bool EqualPt(Point a, Point b)
{
    return a == b;
}

} // namespace digiext
