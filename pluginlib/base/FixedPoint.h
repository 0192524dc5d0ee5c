#pragma once
// Conversions between doubles and 24-bit DSP fixed-point words (full scale
// 2^23). Results outside 32 bits saturate; NaN gives 0. Any thread.
#include <cstdint>

/** 0x7FFFFF when x >= high, -8388608 when x < low, else x * 2^23 truncated. */
int32_t DoubleToFixed24(double x, double high, double low) noexcept;
/** The same, rounded to nearest (ties to even). */
int32_t DoubleToFixed24Rounded(double x, double high, double low) noexcept;
/** The fixed forms with high 2147483647.0 and low -2147483648.0. */
int32_t DoubleToFixed24Full(double x) noexcept;
int32_t DoubleToFixed24FullRounded(double x) noexcept;
/** value / 2^23, a value above `high` taken as 0x7FFFFF and one below `low`
 *  as -8388608. */
double Fixed24ToDouble(int32_t value, int32_t high, int32_t low) noexcept;
/** The fixed form without clamping. */
double Fixed24ToDoubleFull(int32_t value) noexcept;
