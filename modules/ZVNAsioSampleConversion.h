#pragma once
// Conversions between a driver's samples and the engine's 32-bit floats, one
// channel buffer of n frames at a time. One sample type (the ASIO type code)
// governs every channel of a driver. Nothing is allocated; any thread.
#include <cstdint>
#include <string>

/** The largest magnitude written to a driver: single precision 0x3F7F1E08. */
inline constexpr float kZVNAsioOutputLimit = 0.9965519905090332f;

/** Fills n floats from the driver buffer. Big-endian types are byte-swapped
 *  in the driver's memory first (the buffer stays swapped); 64-bit and
 *  unknown types give silence. */
void ConvertInputToFloat(int32_t sampleType, void* driverBuffer, float* floats, int32_t n) noexcept;
/** Writes n driver samples from the floats, clipped to kZVNAsioOutputLimit;
 *  big-endian types are swapped in place afterwards. 64-bit and unknown
 *  types write nothing. */
void ConvertFloatToOutput(int32_t sampleType, const float* floats, void* driverBuffer, int32_t n) noexcept;
/** Reverses the bytes of n units of `width` bytes (2, 3 or 4) in place; any
 *  other width leaves the buffer unchanged. */
void SwapSampleBytes(void* buffer, int32_t width, int32_t n) noexcept;
/** "16 bit LSB", "32 bit float LSB", ...; empty for a type without a text
 *  (the caller names it "Unknown Format" in the user's language). */
std::string SampleFormatText(int32_t sampleType);
