/*
 * Converts one channel buffer of n samples at a time between the audio driver's sample formats and
 * float. LayoutOf maps each driver sample type to a SampleLayout (kind, byte-swap width, 24-bit
 * byte order, container shift), and both directions dispatch on it to one loop per kind.
 * Big-endian 16- and 32-bit words are swapped in place in the driver buffer: before decoding on
 * input and after encoding on output, so input conversion rewrites the driver's memory. Output is
 * clipped to kZVNAsioOutputLimit and scaled to a full-scale 32-bit integer before being narrowed.
 * Types without a layout read as silence and write nothing.
 */
#include "ZVNAsioSampleConversion.h"

#include "asio/AsioTypes.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kInt32Scale = 4.656612875245797e-10; // 1 / 2147483647
// 24- and 32-bit input divides by 2^31-1 while 16-bit input divides by 2^15, so a 16-bit -32768
// reads exactly -1.0.
constexpr double kInt16Scale = 3.0517578125e-05; // 2^-15

// Integer to float: the integer as single precision, scaled in double
// precision, the product rounded to single precision.
inline float Scale(int32_t value, double scale) noexcept
{
    // Converting the integer to float first rounds it to 24 significant bits: 2147483647 becomes
    // 2147483648.0f, and times kInt32Scale that gives just over 1.0, which rounds back to 1.0f.
    return static_cast<float>(static_cast<double>(static_cast<float>(value)) * scale);
}

inline float Clip(float x) noexcept
{
    // The limit test is done in double; a NaN fails both comparisons and is returned unchanged.
    const double value = x;
    if (value > static_cast<double>(kZVNAsioOutputLimit))
        return kZVNAsioOutputLimit;
    if (value < -static_cast<double>(kZVNAsioOutputLimit))
        return -kZVNAsioOutputLimit;
    return x;
}

// The clipped float as a full-scale 32-bit integer (round to nearest even).
inline int32_t FullScale(float x) noexcept
{
    // The product is rounded to float before lrintf, which rounds in the current mode
    // (round-to-nearest-even by default).
    const float scaled = static_cast<float>(static_cast<double>(Clip(x)) * 2147483648.0);
    return static_cast<int32_t>(std::lrintf(scaled));
}

inline int32_t ShiftLeft(int32_t value, int shift) noexcept
{
    // Shifting through uint32_t keeps left shifts of negative values defined; the bits shifted out
    // are dropped.
    return static_cast<int32_t>(static_cast<uint32_t>(value) << shift);
}

// Shift of the 32-bit container types (0 for plain 32-bit).
int ContainerShift(int32_t type) noexcept
{
    // The shift moves a sample held in the low bits of a 32-bit container up to full scale: 16
    // valid bits need 16, 24 valid bits need 8.
    switch (type) {
    case ASIOSTInt32LSB16:
    case ASIOSTInt32MSB16:
        return 16;
    case ASIOSTInt32LSB18:
    case ASIOSTInt32MSB18:
        return 14;
    case ASIOSTInt32LSB20:
    case ASIOSTInt32MSB20:
        return 12;
    case ASIOSTInt32LSB24:
    case ASIOSTInt32MSB24:
        return 8;
    default:
        return 0;
    }
}

enum class SampleKind { None, Int16, Int24, Int32, Float32 };

/** How a sample type stores its samples, so that input and output read one
 *  description. Big-endian 16- and 32-bit words are converted as
 *  little-endian ones and swapped in the driver's memory (`swapWidth` bytes
 *  a word); 24-bit samples are read and written in either byte order. */
struct SampleLayout {
    SampleKind kind = SampleKind::None;
    // Bytes per word to swap in place; 0 when the words are already little-endian.
    int32_t swapWidth = 0;
    // Read only for Int24: true when the low byte comes first.
    bool lowFirst = true;
    // Read only for the Int32 kinds.
    int shift = 0;
};

// Unknown types, the 64-bit float ones included, give kind None.
SampleLayout LayoutOf(int32_t type) noexcept
{
    switch (type) {
    case ASIOSTInt16MSB:
        return {SampleKind::Int16, 2, true, 0};
    case ASIOSTInt16LSB:
        return {SampleKind::Int16, 0, true, 0};
    case ASIOSTInt24MSB:
        return {SampleKind::Int24, 0, false, 0};
    case ASIOSTInt24LSB:
        return {SampleKind::Int24, 0, true, 0};
    case ASIOSTInt32MSB:
    case ASIOSTInt32MSB16:
    case ASIOSTInt32MSB18:
    case ASIOSTInt32MSB20:
    case ASIOSTInt32MSB24:
        return {SampleKind::Int32, 4, true, ContainerShift(type)};
    case ASIOSTInt32LSB:
    case ASIOSTInt32LSB16:
    case ASIOSTInt32LSB18:
    case ASIOSTInt32LSB20:
    case ASIOSTInt32LSB24:
        return {SampleKind::Int32, 0, true, ContainerShift(type)};
    case ASIOSTFloat32MSB:
        return {SampleKind::Float32, 4, true, 0};
    case ASIOSTFloat32LSB:
        return {SampleKind::Float32, 0, true, 0};
    default:
        return {};
    }
}

void Int16ToFloat(const void* in, float* out, int32_t n) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(in);
    for (int32_t i = 0; i < n; ++i) {
        int16_t v;
        // memcpy reads each word without assuming anything about the driver buffer's alignment.
        std::memcpy(&v, bytes + 2 * i, 2);
        out[i] = Scale(v, kInt16Scale);
    }
}

void Int24ToFloat(const void* in, float* out, int32_t n, bool lowFirst) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(in);
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char* b = bytes + 3 * i;
        const uint32_t lo = lowFirst ? b[0] : b[2];
        const uint32_t mid = b[1];
        const uint32_t hi = lowFirst ? b[2] : b[0];
        // The three bytes fill the top of a 32-bit word, so the high byte carries the sign and the
        // value scales like a 32-bit sample; bytes 00 00 80 (low first) give 0x80000000, which
        // reads -1.0.
        const auto v = static_cast<int32_t>((hi << 24) | (mid << 16) | (lo << 8));
        out[i] = Scale(v, kInt32Scale);
    }
}

void Int32ToFloat(const void* in, float* out, int32_t n, int shift) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(in);
    for (int32_t i = 0; i < n; ++i) {
        int32_t v;
        std::memcpy(&v, bytes + 4 * i, 4);
        // For a 24-in-32 type, 0x00400000 shifted left by 8 becomes 0x40000000, which reads about
        // 0.5.
        out[i] = Scale(ShiftLeft(v, shift), kInt32Scale);
    }
}

void FloatToInt16(const float* in, void* out, int32_t n) noexcept
{
    auto* bytes = static_cast<unsigned char*>(out);
    for (int32_t i = 0; i < n; ++i) {
        // This keeps the top 16 bits of the full-scale value; an arithmetic shift, so negative
        // values round toward minus infinity.
        const auto v = static_cast<int16_t>(FullScale(in[i]) >> 16);
        std::memcpy(bytes + 2 * i, &v, 2);
    }
}

void FloatToInt24(const float* in, void* out, int32_t n, bool lowFirst) noexcept
{
    auto* bytes = static_cast<unsigned char*>(out);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t a = FullScale(in[i]);
        unsigned char* b = bytes + 3 * i;
        // Bits 8 to 31 of the full-scale value are written; its lowest byte is dropped.
        const auto lo = static_cast<unsigned char>(a >> 8);
        const auto mid = static_cast<unsigned char>(a >> 16);
        const auto hi = static_cast<unsigned char>(a >> 24);
        b[0] = lowFirst ? lo : hi;
        b[1] = mid;
        b[2] = lowFirst ? hi : lo;
    }
}

void FloatToInt32(const float* in, void* out, int32_t n, int shift) noexcept
{
    auto* bytes = static_cast<unsigned char*>(out);
    for (int32_t i = 0; i < n; ++i) {
        // Shifting right puts the sample back into the container's low bits: 0.5 gives 0x40000000
        // >> 8 = 0x00400000 for the 24-in-32 types.
        const int32_t v = FullScale(in[i]) >> shift;
        std::memcpy(bytes + 4 * i, &v, 4);
    }
}

void FloatToFloat(const float* in, void* out, int32_t n) noexcept
{
    auto* bytes = static_cast<unsigned char*>(out);
    for (int32_t i = 0; i < n; ++i) {
        // Float output is only clipped, not scaled; a NaN passes through Clip.
        const float v = Clip(in[i]);
        std::memcpy(bytes + 4 * i, &v, 4);
    }
}

} // namespace

void SwapSampleBytes(void* buffer, int32_t width, int32_t n) noexcept
{
    if (!buffer || n <= 0)
        return;
    auto* bytes = static_cast<unsigned char*>(buffer);
    switch (width) {
    case 2:
        for (int32_t i = 0; i < n; ++i)
            std::swap(bytes[2 * i], bytes[2 * i + 1]);
        break;
    case 3:
        // Three-byte words swap only their outer bytes; the middle byte stays in place.
        for (int32_t i = 0; i < n; ++i)
            std::swap(bytes[3 * i], bytes[3 * i + 2]);
        break;
    case 4:
        for (int32_t i = 0; i < n; ++i) {
            std::swap(bytes[4 * i], bytes[4 * i + 3]);
            std::swap(bytes[4 * i + 1], bytes[4 * i + 2]);
        }
        break;
    // Widths other than 2, 3 and 4 leave the buffer untouched.
    default:
        break;
    }
}

void ConvertInputToFloat(int32_t sampleType, void* driverBuffer, float* floats, int32_t n) noexcept
{
    if (n <= 0 || !floats)
        return;
    // A missing driver buffer yields silence, so the program still gets defined input.
    if (!driverBuffer) {
        std::memset(floats, 0, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    const SampleLayout layout = LayoutOf(sampleType);
    // This swap rewrites the driver's own buffer; converting the same buffer twice would swap it
    // back before decoding.
    if (layout.swapWidth != 0)
        SwapSampleBytes(driverBuffer, layout.swapWidth, n);
    switch (layout.kind) {
    case SampleKind::Int16:
        Int16ToFloat(driverBuffer, floats, n);
        break;
    case SampleKind::Int24:
        Int24ToFloat(driverBuffer, floats, n, layout.lowFirst);
        break;
    case SampleKind::Int32:
        Int32ToFloat(driverBuffer, floats, n, layout.shift);
        break;
    case SampleKind::Float32:
        // Float input is copied as it is, with no clipping and no replacement of non-finite
        // values.
        std::memcpy(floats, driverBuffer, sizeof(float) * static_cast<size_t>(n));
        break;
    case SampleKind::None:
        std::memset(floats, 0, sizeof(float) * static_cast<size_t>(n));
        break;
    }
}

void ConvertFloatToOutput(int32_t sampleType, const float* floats, void* driverBuffer, int32_t n) noexcept
{
    if (n <= 0 || !floats || !driverBuffer)
        return;
    const SampleLayout layout = LayoutOf(sampleType);
    switch (layout.kind) {
    case SampleKind::Int16:
        FloatToInt16(floats, driverBuffer, n);
        break;
    case SampleKind::Int24:
        FloatToInt24(floats, driverBuffer, n, layout.lowFirst);
        break;
    case SampleKind::Int32:
        FloatToInt32(floats, driverBuffer, n, layout.shift);
        break;
    case SampleKind::Float32:
        FloatToFloat(floats, driverBuffer, n);
        break;
    case SampleKind::None:
        // Unknown types leave the driver buffer as it was, with no swap.
        return;
    }
    // Swapping after encoding turns the little-endian words just written into the driver's byte
    // order.
    if (layout.swapWidth != 0)
        SwapSampleBytes(driverBuffer, layout.swapWidth, n);
}

std::string SampleFormatText(int32_t sampleType)
{
    // Unknown types give an empty string; the 64-bit float types are named here although LayoutOf
    // gives them kind None.
    switch (sampleType) {
    case ASIOSTInt16MSB:
        return "16 bit MSB";
    case ASIOSTInt24MSB:
        return "24 bit MSB";
    case ASIOSTInt32MSB:
        return "32 bit MSB";
    case ASIOSTFloat32MSB:
        return "32 bit float MSB";
    case ASIOSTFloat64MSB:
        return "64 bit double MSB";
    case ASIOSTInt32MSB16:
        return "16/32 bit MSB";
    case ASIOSTInt32MSB18:
        return "18/32 bit MSB";
    case ASIOSTInt32MSB20:
        return "20/32 bit MSB";
    case ASIOSTInt32MSB24:
        return "24/32 bit MSB";
    case ASIOSTInt16LSB:
        return "16 bit LSB";
    case ASIOSTInt24LSB:
        return "24 bit LSB";
    case ASIOSTInt32LSB:
        return "32 bit LSB";
    case ASIOSTFloat32LSB:
        return "32 bit float LSB";
    case ASIOSTFloat64LSB:
        return "64 bit double LSB";
    case ASIOSTInt32LSB16:
        return "16/32 bit LSB";
    case ASIOSTInt32LSB18:
        return "18/32 bit LSB";
    case ASIOSTInt32LSB20:
        return "20/32 bit LSB";
    case ASIOSTInt32LSB24:
        return "24/32 bit LSB";
    default:
        return {};
    }
}
