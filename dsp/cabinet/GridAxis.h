#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

/** One axis of an impulse-response grid lookup: the coordinate clamped to
 *  [0, size - 1] (a coordinate that is not a number counts as 0), the two grid
 *  lines around it and the fraction between them. At the upper end both lines
 *  are the last one. */
struct GridAxis {
    int32_t lo = 0;
    int32_t hi = 0;
    float frac = 0.0f;

    GridAxis(float u, int32_t size) noexcept
    {
        const float top = float(std::max(size - 1, 0));
        if (!(u > 0.0f))
            u = 0.0f;
        const bool atTop = u >= top;
        if (atTop)
            u = top;
        lo = std::clamp(int32_t(std::floor(u)), int32_t(0), std::max(size - 1, 0));
        frac = atTop ? 0.0f : u - float(lo);
        hi = atTop ? lo : std::min(lo + 1, std::max(size - 1, 0));
    }
};
