/*
 * Pins positions outside 0..1 to the ends and otherwise evaluates a fourth-order polynomial in
 * double by Horner's scheme.
 */
#include "GainTaper.h"

#include <algorithm>

float GainTaper(float p) noexcept
{
    if (p > 1.0f)
        return 1.0f;
    if (p < 0.0f)
        return 0.0f;
    // At p = 1 the polynomial is read at x = 1.18.
    const float x = p * 1.18f;
    const double xd = x;
    const double y =
        ((((2.06330128205129 * xd - 1.84978794353795) * xd + 0.74379006410257) * xd + 0.04266745985496) * xd -
         0.00582022144522 + 0.00582) *
        0.49;
    return static_cast<float>(std::clamp(y, 0.0, 1.0));
}
