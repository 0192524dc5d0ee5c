#include "ZVNAsioSampleConversion.h"

#include "asio/AsioTypes.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kInt32Scale = 4.656612875245797e-10; // 1 / 2147483647
constexpr double kInt16Scale = 3.0517578125e-05; // 2^-15

// Integer to float: the integer as single precision, scaled in double
// precision, the product rounded to single precision.
inline float Scale(int32_t value, double scale) noexcept
{
    return static_cast<float>(static_cast<double>(static_cast<float>(value)) * scale);
}

inline float Clip(float x) noexcept
{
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
    const float scaled = static_cast<float>(static_cast<double>(Clip(x)) * 2147483648.0);
    return static_cast<int32_t>(std::lrintf(scaled));
}

inline int32_t ShiftLeft(int32_t value, int shift) noexcept
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << shift);
}

// Shift of the 32-bit container types (0 for plain 32-bit).
int ContainerShift(int32_t type) noexcept
{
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

void Int16ToFloat(const void* in, float* out, int32_t n) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(in);
    for (int32_t i = 0; i < n; ++i) {
        int16_t v;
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
        out[i] = Scale(ShiftLeft(v, shift), kInt32Scale);
    }
}

void FloatToInt16(const float* in, void* out, int32_t n) noexcept
{
    auto* bytes = static_cast<unsigned char*>(out);
    for (int32_t i = 0; i < n; ++i) {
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
        const int32_t v = FullScale(in[i]) >> shift;
        std::memcpy(bytes + 4 * i, &v, 4);
    }
}

void FloatToFloat(const float* in, void* out, int32_t n) noexcept
{
    auto* bytes = static_cast<unsigned char*>(out);
    for (int32_t i = 0; i < n; ++i) {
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
        for (int32_t i = 0; i < n; ++i)
            std::swap(bytes[3 * i], bytes[3 * i + 2]);
        break;
    case 4:
        for (int32_t i = 0; i < n; ++i) {
            std::swap(bytes[4 * i], bytes[4 * i + 3]);
            std::swap(bytes[4 * i + 1], bytes[4 * i + 2]);
        }
        break;
    default:
        break;
    }
}

void ConvertInputToFloat(int32_t sampleType, void* driverBuffer, float* floats, int32_t n) noexcept
{
    if (n <= 0 || !floats)
        return;
    if (!driverBuffer) {
        std::memset(floats, 0, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    switch (sampleType) {
    case ASIOSTInt16MSB:
        SwapSampleBytes(driverBuffer, 2, n);
        Int16ToFloat(driverBuffer, floats, n);
        break;
    case ASIOSTInt16LSB:
        Int16ToFloat(driverBuffer, floats, n);
        break;
    case ASIOSTInt24MSB:
        Int24ToFloat(driverBuffer, floats, n, false);
        break;
    case ASIOSTInt24LSB:
        Int24ToFloat(driverBuffer, floats, n, true);
        break;
    case ASIOSTInt32MSB:
    case ASIOSTInt32MSB16:
    case ASIOSTInt32MSB18:
    case ASIOSTInt32MSB20:
    case ASIOSTInt32MSB24:
        SwapSampleBytes(driverBuffer, 4, n);
        Int32ToFloat(driverBuffer, floats, n, ContainerShift(sampleType));
        break;
    case ASIOSTInt32LSB:
    case ASIOSTInt32LSB16:
    case ASIOSTInt32LSB18:
    case ASIOSTInt32LSB20:
    case ASIOSTInt32LSB24:
        Int32ToFloat(driverBuffer, floats, n, ContainerShift(sampleType));
        break;
    case ASIOSTFloat32MSB:
        SwapSampleBytes(driverBuffer, 4, n);
        std::memcpy(floats, driverBuffer, sizeof(float) * static_cast<size_t>(n));
        break;
    case ASIOSTFloat32LSB:
        std::memcpy(floats, driverBuffer, sizeof(float) * static_cast<size_t>(n));
        break;
    default:
        std::memset(floats, 0, sizeof(float) * static_cast<size_t>(n));
        break;
    }
}

void ConvertFloatToOutput(int32_t sampleType, const float* floats, void* driverBuffer, int32_t n) noexcept
{
    if (n <= 0 || !floats || !driverBuffer)
        return;
    switch (sampleType) {
    case ASIOSTInt16MSB:
        FloatToInt16(floats, driverBuffer, n);
        SwapSampleBytes(driverBuffer, 2, n);
        break;
    case ASIOSTInt16LSB:
        FloatToInt16(floats, driverBuffer, n);
        break;
    case ASIOSTInt24MSB:
        FloatToInt24(floats, driverBuffer, n, false);
        break;
    case ASIOSTInt24LSB:
        FloatToInt24(floats, driverBuffer, n, true);
        break;
    case ASIOSTInt32MSB:
    case ASIOSTInt32MSB16:
    case ASIOSTInt32MSB18:
    case ASIOSTInt32MSB20:
    case ASIOSTInt32MSB24:
        FloatToInt32(floats, driverBuffer, n, ContainerShift(sampleType));
        SwapSampleBytes(driverBuffer, 4, n);
        break;
    case ASIOSTInt32LSB:
    case ASIOSTInt32LSB16:
    case ASIOSTInt32LSB18:
    case ASIOSTInt32LSB20:
    case ASIOSTInt32LSB24:
        FloatToInt32(floats, driverBuffer, n, ContainerShift(sampleType));
        break;
    case ASIOSTFloat32MSB:
        FloatToFloat(floats, driverBuffer, n);
        SwapSampleBytes(driverBuffer, 4, n);
        break;
    case ASIOSTFloat32LSB:
        FloatToFloat(floats, driverBuffer, n);
        break;
    default:
        break;
    }
}

std::string SampleFormatText(int32_t sampleType)
{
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
