#pragma once
// Pascal strings: a length byte followed by that many 8-bit characters, no
// terminator, in buffers of 32, 64 or 256 bytes. Any thread.
#include <cstdint>

using Str31 = uint8_t[32];
using Str63 = uint8_t[64];
using Str255 = uint8_t[256];

/** Copies at most 31 characters; the copy's length byte counts only the
 *  characters copied. `dst` holds 32 bytes. */
void CopyToStr31(const uint8_t* src, uint8_t* dst);
/** Copies at most 63 characters likewise; `dst` holds 64 bytes. */
void CopyToStr63(const uint8_t* src, uint8_t* dst);
/** Copies the length byte and all characters. */
void CopyPascalString(const uint8_t* src, uint8_t* dst);
/** Appends as many characters of `src` as keep `dst` at most `maxLength`
 *  (at most 255) characters long and answers the address just behind the
 *  last character written. */
uint8_t* AppendPascalString(int32_t maxLength, const uint8_t* src, uint8_t* dst);
/** Two nulls are equal, one null is not; else byte for byte. */
bool EqualPascalStrings(const uint8_t* a, const uint8_t* b);
/** Appends the decimal text of `value`, left-padded with "0" to `width`
 *  characters (never cut); the string stays within 255 characters. */
void AppendZeroPaddedNumber(int32_t value, uint8_t* dst, int32_t width);
/** Appends "-" for a negative value, the integer part of the magnitude, "."
 *  and the fraction truncated to 3 digits (-2.5 gives "-2.500"). */
void AppendFixed3(const double* value, uint8_t* dst);
/** The same with `digits` decimal places (0 to 15). */
void AppendFixedDigits(const double* value, uint8_t* dst, int32_t digits);
/** Copies at most 31 characters of a C string into a 32-byte buffer as a
 *  Pascal string. */
void CopyToPascal31(uint8_t* dst, const char* text);
/** Appends the characters of a C string (as many as fit in 255). */
void AppendCString(const char* text, uint8_t* dst);
