/*
 * Pascal-string helpers that never let the length byte exceed 255 or the destination's limit.
 * Copies clamp to 31, 63 or the source length. Appends clamp to the room left. Numeric appends
 * build text with snprintf or the host's NumberToString and append it through the same clamp.
 * Copies use memmove, so source and destination may overlap.
 */
#include "PascalStrings.h"

#include "hostlibs/DigiExt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void CopyLimited(const uint8_t* src, uint8_t* dst, uint8_t limit)
{
    // The length byte must never claim characters that were not copied.
    const uint8_t n = std::min(src[0], limit);
    std::memmove(dst + 1, src + 1, n);
    dst[0] = n;
}

void AppendChars(const char* text, size_t n, uint8_t* dst)
{
    // Room left before 255: with dst[0] at 250 and n at 10, only 5 characters go in.
    const size_t room = 255 - size_t(dst[0]);
    n = std::min(n, room);
    std::memcpy(dst + 1 + dst[0], text, n);
    dst[0] = uint8_t(dst[0] + n);
}

void AppendFixed(double value, uint8_t* dst, int32_t digits)
{
    // The 400-byte buffer holds "%.0f" of any finite double's integer part, which is at most 309
    // digits.
    digits = std::clamp(digits, 0, 15);
    char text[400];
    if (std::isnan(value)) {
        AppendChars("nan", 3, dst);
        return;
    }
    if (value < 0.0)
        AppendChars("-", 1, dst);
    const double magnitude = std::fabs(value);
    const double whole = std::floor(magnitude);
    // The integer part is written with its point: -2.5 gives "-" then "2.". With 0 digits the
    // point stays at the end, as in "2.".
    int n = std::snprintf(text, sizeof text, "%.0f.", whole);
    AppendChars(text, size_t(std::max(n, 0)), dst);
    if (digits == 0)
        return;
    double fraction = magnitude - whole;
    for (int i = 0; i < digits; ++i)
        fraction *= 10.0;
    // The width is the digit count, zero-padded and truncated: 0.25 with 3 digits scales to 250
    // and prints "250", and 0.05 with 1 digit prints "0".
    n = std::snprintf(text, sizeof text, "%0*.0f", int(digits), std::trunc(fraction));
    AppendChars(text, size_t(std::max(n, 0)), dst);
}

} // namespace

void CopyToStr31(const uint8_t* src, uint8_t* dst)
{
    CopyLimited(src, dst, 31);
}

void CopyToStr63(const uint8_t* src, uint8_t* dst)
{
    CopyLimited(src, dst, 63);
}

void CopyPascalString(const uint8_t* src, uint8_t* dst)
{
    std::memmove(dst, src, size_t(src[0]) + 1);
}

uint8_t* AppendPascalString(int32_t maxLength, const uint8_t* src, uint8_t* dst)
{
    maxLength = std::clamp(maxLength, 0, 255);
    const int32_t have = dst[0];
    // Characters that fit: with `have` at 250, maxLength at 255 and a source of 10, n is 5. The
    // max with 0 leaves a dst already longer than maxLength unchanged.
    const int32_t n = std::max(0, std::min(int32_t(src[0]), maxLength - have));
    std::memmove(dst + 1 + have, src + 1, size_t(n));
    dst[0] = uint8_t(have + n);
    return dst + 1 + have + n;
}

bool EqualPascalStrings(const uint8_t* a, const uint8_t* b)
{
    if (!a || !b)
        return a == b;
    // Comparing the length bytes first means memcmp reads only a[0] characters, which both strings
    // hold.
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void AppendZeroPaddedNumber(int32_t value, uint8_t* dst, int32_t width)
{
    Str255 number;
    digiext::NumberToString(value, number);
    // Adds one zero per missing character: width 5 and "42" add three zeros. It stops early at
    // 255.
    for (int32_t i = number[0]; i < width && dst[0] < 255; ++i)
        AppendChars("0", 1, dst);
    AppendPascalString(255, number, dst);
}

void AppendFixed3(const double* value, uint8_t* dst)
{
    AppendFixed(*value, dst, 3);
}

void AppendFixedDigits(const double* value, uint8_t* dst, int32_t digits)
{
    AppendFixed(*value, dst, digits);
}

void CopyToPascal31(uint8_t* dst, const char* text)
{
    // strnlen reads at most 31 characters, and a null text gives an empty string; CToPascal then
    // converts the buffer in place.
    const size_t n = text ? strnlen(text, 31) : 0;
    if (n > 0)
        std::memcpy(dst, text, n);
    dst[n] = 0;
    digiext::CToPascal(reinterpret_cast<char*>(dst));
}

void AppendCString(const char* text, uint8_t* dst)
{
    if (text)
        AppendChars(text, strnlen(text, 255), dst);
}
