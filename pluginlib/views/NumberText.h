#pragma once
// Number formatting and quantising helpers of the library. Nothing in the
// effect calls them. Any thread.
#include <cstddef>
#include <cstdint>

/** The value rounded by floor(x + 0.5), as the host's decimal text (a
 *  length byte, then the characters). */
void NumberToPascalText(double value, uint8_t* pascalText);
/** Left-pads a Pascal text with "0" to `width` characters (at most 255). */
void PadWithZeros(uint8_t* pascalText, int32_t width);
/** "-" for a negative value, the integer part, "." and `digits` decimals
 *  (0 to 9), rounded; a fraction that rounds to 10^digits carries into the
 *  integer part. Cut to the buffer (always terminated). */
void FormatDecimal(double value, int32_t digits, char* buffer, size_t size);
/** The value snapped to the step of the first interval [bounds[i],
 *  bounds[i + 1]] (i below `intervals`) that holds it: the value divided by
 *  the step, plus 0.5, truncated, times the step. Unchanged when no interval
 *  holds it or its step is 0. */
double Quantise(double value, const double* bounds, const double* steps, int32_t intervals);
