/*
 * Implements the 24-bit conversions by clamping at the caller's bounds, scaling by 2^23, making
 * the result whole one of two ways and saturating to 32 bits.
 */
#include "FixedPoint.h"

#include <cmath>

namespace {

constexpr double kScale = 8388608.0;
constexpr int32_t kTop = 0x7FFFFF;
constexpr int32_t kBottom = -8388608;

int32_t Saturate(double v) noexcept
{
    // NaN fails both range tests in ToFixed24, so it reaches here and gives 0.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

/** The 24-bit ends for x at or above `high` or below `low`, else x scaled
 *  and made whole by `round`, saturated. */
template <class Round>
int32_t ToFixed24(double x, double high, double low, Round round) noexcept
{
    if (x >= high)
        return kTop;
    if (x < low)
        return kBottom;
    // Example: 0.5 with bounds 1.0 and -1.0 gives 4194304; 1.0 itself meets the high bound and
    // gives 0x7FFFFF.
    return Saturate(round(x * kScale));
}

} // namespace

int32_t DoubleToFixed24(double x, double high, double low) noexcept
{
    return ToFixed24(x, high, low, [](double v) { return std::trunc(v); });
}

int32_t DoubleToFixed24Rounded(double x, double high, double low) noexcept
{
    return ToFixed24(x, high, low, [](double v) { return std::nearbyint(v); });
}

int32_t DoubleToFixed24Full(double x) noexcept
{
    return DoubleToFixed24(x, 2147483647.0, -2147483648.0);
}

int32_t DoubleToFixed24FullRounded(double x) noexcept
{
    return DoubleToFixed24Rounded(x, 2147483647.0, -2147483648.0);
}

double Fixed24ToDouble(int32_t value, int32_t high, int32_t low) noexcept
{
    if (value > high)
        value = kTop;
    else if (value < low)
        value = kBottom;
    // Example: 4194304 gives 0.5; with high 0x7FFFFF, the value 0x800000 is first taken as
    // 0x7FFFFF.
    return value * (1.0 / kScale);
}

double Fixed24ToDoubleFull(int32_t value) noexcept
{
    return Fixed24ToDouble(value, INT32_MAX, INT32_MIN);
}
