/*
 * Converts between the signed 32-bit control value and integer, linear, piecewise and logarithmic
 * control ranges. All of them go through the fraction t = (v + 2^31) / (2^32 - 1), which runs from
 * 0 at INT32_MIN to 1 at INT32_MAX, and every result is saturated back to 32 bits. The file also
 * formats numbers as Pascal text and picks a name alternative that fits.
 */
#include "ControlValueMapping.h"

#include "PascalStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kSpan = 4294967295.0;
constexpr double kHalf = 2147483648.0;

double T(int32_t v) noexcept
{
    return (double(v) + kHalf) / kSpan;
}

} // namespace

int32_t SaturateToInt32(double v, int32_t nanValue) noexcept
{
    if (std::isnan(v))
        return nanValue;
    // The bounds are checked before the cast, since converting an out-of-range double to int32_t
    // is undefined.
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

int32_t ControlValueToInt(int32_t v, int32_t min, int32_t max) noexcept
{
    return SaturateToInt32(std::floor(double(min) + (double(max) - double(min)) * T(v) + 0.5));
}

int32_t IntToControlValue(int32_t x, int32_t min, int32_t max) noexcept
{
    if (max == min)
        return INT32_MIN;
    x = std::clamp(x, std::min(min, max), std::max(min, max));
    // On 0..10, x = 0 gives INT32_MIN, 10 gives INT32_MAX, and 5 gives trunc(-0.5) = 0.
    return SaturateToInt32(std::trunc(kSpan * (double(x) - min) / (double(max) - min) - kHalf));
}

double ControlValueToDoubleLinear(int32_t v, double min, double max) noexcept
{
    return min + (max - min) * T(v);
}

int32_t DoubleToControlValueLinear(double x, double min, double max) noexcept
{
    if (max == min || std::isnan(x))
        return INT32_MIN;
    x = std::clamp(x, std::min(min, max), std::max(min, max));
    return SaturateToInt32(std::floor(kSpan * (x - min) / (max - min) - kHalf + 0.5));
}

int32_t DoubleToControlValuePiecewise(double x, const double* points, const double* weights, int32_t count) noexcept
{
    if (count < 1 || std::isnan(x))
        return INT32_MIN;
    x = std::clamp(x, std::min(points[0], points[count]), std::max(points[0], points[count]));
    // f starts at 1, so an x in no segment maps to the top. With points {0, 1, 10}, weights {0.5,
    // 0.5} and x = 1, the first segment gives f = 0.5 and a result of 0.
    double f = 1.0;
    double sum = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        if (points[k] <= x && x <= points[k + 1]) {
            const double width = points[k + 1] - points[k];
            f = sum + (width != 0.0 ? weights[k] * (x - points[k]) / width : 0.0);
            break;
        }
        sum += weights[k];
    }
    return SaturateToInt32(std::trunc(kSpan * f - kHalf));
}

double ControlValueToDoublePiecewise(int32_t v, const double* points, const double* weights, int32_t count) noexcept
{
    // The fraction here divides by 2^32; when no segment with positive weight contains it, the
    // result is 2147483647.0.
    const double target = (double(v) + kHalf) / 4294967296.0;
    double sum = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        if (target >= sum && target <= sum + weights[k] && weights[k] > 0.0)
            return points[k] + (points[k + 1] - points[k]) * (target - sum) / weights[k];
        sum += weights[k];
    }
    return 2147483647.0;
}

double SafeLog(double x) noexcept
{
    return x > 0.0 ? std::log(x) : 0.0;
}

double ControlValueToDoubleLog(int32_t v, double min, double max) noexcept
{
    const double y = std::exp(ControlValueToDoubleLinear(v, SafeLog(min), SafeLog(max)));
    // The clamp keeps rounding in exp and log from stepping outside the range; a non-positive
    // bound maps through a log of 0, which exp turns into 1 before the clamp.
    return std::clamp(y, std::min(min, max), std::max(min, max));
}

int32_t FloatToFixed24(double x) noexcept
{
    return SaturateToInt32(std::trunc(x * 8388607.0), 0);
}

void FloatToPascalText(double x, uint8_t* out)
{
    out[0] = 0;
    if (x < 0.0)
        AppendCString("-", out);
    // Adding 0.005 rounds to hundredths: -1.247 becomes "-", "1." and 25, giving "-1.25". The
    // 400-byte buffer holds the whole part of any finite double.
    const double magnitude = std::fabs(x) + 0.005;
    const double whole = std::floor(magnitude);
    char text[400];
    std::snprintf(text, sizeof text, "%.0f.", whole);
    AppendCString(text, out);
    // An infinite or NaN value has no fraction to show (and must not reach
    // the integer conversion).
    const double fraction = (magnitude - whole) * 100.0;
    const int hundredths = std::isfinite(fraction) ? int(fraction) : 0;
    text[0] = char('0' + std::clamp(hundredths / 10, 0, 9));
    text[1] = char('0' + std::clamp(hundredths % 10, 0, 9));
    text[2] = 0;
    AppendCString(text, out);
}

void CopyNameAlternative(char* dst, int32_t maxLength, const char* name)
{
    if (!dst || maxLength < 0)
        return;
    dst[0] = 0;
    if (!name)
        return;
    const char* start = name;
    for (;;) {
        const char* end = std::strchr(start, '\n');
        const size_t length = end ? size_t(end - start) : std::strlen(start);
        // With "Frequency\nFreq" and maxLength 5, the first alternative is skipped and "Freq" is
        // copied; the last alternative is cut to fit.
        if (length <= size_t(maxLength) || !end) {
            const size_t n = std::min(length, size_t(maxLength));
            std::memcpy(dst, start, n);
            dst[n] = 0;
            return;
        }
        start = end + 1;
    }
}

float ControlValueToFloat(int32_t v) noexcept
{
    return float((double(v) + kHalf) / kSpan);
}

int32_t FloatToControlValue(float x) noexcept
{
    // 0 maps to INT32_MIN and 1 maps to INT32_MAX.
    double d = std::isnan(x) ? 1.0 : std::clamp(double(x), 0.0, 1.0);
    return SaturateToInt32(std::floor(d * kSpan - kHalf + 0.5));
}
