/*
 * Small numeric helpers: rounding a value into the host's length-prefixed decimal text,
 * left-padding such text with zeros, formatting a fixed-point decimal from separate integer and
 * fraction parts, and snapping a value to the step of its interval.
 */
#include "NumberText.h"

#include "hostlibs/DigiExt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void NumberToPascalText(double value, uint8_t* pascalText)
{
    // floor(x + 0.5) rounds halves upward, so 2.5 gives 3 and -2.5 gives -2.
    digiext::NumberToString(int32_t(std::floor(value + 0.5)), pascalText);
}

void PadWithZeros(uint8_t* pascalText, int32_t width)
{
    if (width > 255)
        width = 255;
    const int32_t length = pascalText[0];
    if (length >= width)
        return;
    const int32_t pad = width - length;
    // The digits move right first, with memmove because the ranges overlap, and then the gap is
    // filled; for example "42" padded to width 5 becomes "00042".
    std::memmove(pascalText + 1 + pad, pascalText + 1, size_t(length));
    std::memset(pascalText + 1, '0', size_t(pad));
    pascalText[0] = uint8_t(width);
}

void FormatDecimal(double value, int32_t digits, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    if (digits < 0)
        digits = 0;
    if (digits > 9)
        digits = 9;
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    long long whole = (long long)magnitude;
    long long scale = 1;
    for (int32_t i = 0; i < digits; ++i)
        scale *= 10;
    long long fraction = (long long)((magnitude - double(whole)) * double(scale) + 0.5);
    // Rounding the fraction can reach the scale. For 1.999 with 2 digits, (0.999 x 100 + 0.5)
    // truncates to 100, which carries to whole 2 and fraction 0, giving "2.00".
    if (fraction >= scale) {
        fraction -= scale;
        ++whole;
    }
    if (digits == 0)
        std::snprintf(buffer, size, "%s%lld", negative ? "-" : "", whole);
    else
        std::snprintf(buffer, size, "%s%lld.%0*lld", negative ? "-" : "", whole, int(digits), fraction);
}

double Quantise(double value, const double* bounds, const double* steps, int32_t intervals)
{
    for (int32_t i = 0; i < intervals; ++i) {
        if (value >= bounds[i] && value <= bounds[i + 1]) {
            const double step = steps[i];
            if (step == 0)
                return value;
            return double((long long)(value / step + 0.5)) * step;
        }
    }
    return value;
}
