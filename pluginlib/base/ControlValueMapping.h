#pragma once
// Mappings between the 32-bit control value (-2^31 bottom, 2^31 - 1 top of
// every range) and the values of a control, in double arithmetic. Values
// outside a range are clamped; a zero-width range maps every value to the
// bottom. Any thread; none allocates.
#include <cstdint>

/** floor(min + (max - min) * t(v) + 0.5), t(v) = (v + 2^31) / (2^32 - 1). */
int32_t ControlValueToInt(int32_t v, int32_t min, int32_t max) noexcept;
/** x clamped to [min, max]; truncate((2^32 - 1) (x - min) / (max - min) - 2^31). */
int32_t IntToControlValue(int32_t x, int32_t min, int32_t max) noexcept;
/** min + (max - min) * t(v). */
double ControlValueToDoubleLinear(int32_t v, double min, double max) noexcept;
/** x clamped between min and max (either order);
 *  floor((2^32 - 1) (x - min) / (max - min) - 2^31 + 0.5). NaN gives the bottom. */
int32_t DoubleToControlValueLinear(double x, double min, double max) noexcept;
/** Piecewise-linear mapping over `count` segments between `points[0..count]`
 *  sharing the control range by `weights[0..count-1]` (summing to 1). */
int32_t DoubleToControlValuePiecewise(double x, const double* points, const double* weights, int32_t count) noexcept;
double ControlValueToDoublePiecewise(int32_t v, const double* points, const double* weights, int32_t count) noexcept;
/** exp of the linear mapping between SafeLog(min) and SafeLog(max), kept
 *  within [min, max]. */
double ControlValueToDoubleLog(int32_t v, double min, double max) noexcept;
/** ln x for x > 0, else 0. */
double SafeLog(double x) noexcept;
/** truncate(x * 8388607), saturated to 32 bits. */
int32_t FloatToFixed24(double x) noexcept;
/** Pascal text of x with two decimals ("-1.25"). */
void FloatToPascalText(double x, uint8_t* out);
/** Copies the first of the line-feed separated alternatives of `name` that
 *  is at most `maxLength` characters long (else the last one, cut) and
 *  terminates it; `dst` holds maxLength + 1 bytes. */
void CopyNameAlternative(char* dst, int32_t maxLength, const char* name);

/** (v + 2^31) / 4294967295 as a float. */
float ControlValueToFloat(int32_t v) noexcept;
/** x clamped to [0, 1] (NaN counts as 1); floor(x * 4294967295 - 2^31 + 0.5). */
int32_t FloatToControlValue(float x) noexcept;

/** A double converted to int32_t with saturation; NaN gives `nanValue`. */
int32_t SaturateToInt32(double v, int32_t nanValue = INT32_MIN) noexcept;
