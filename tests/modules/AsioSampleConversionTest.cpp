/*
 * Exercises the free functions that convert samples between ASIO driver formats and floats, swap
 * sample bytes and name the formats. Output conversion clips to about ±0.99655, so integer formats
 * stop short of full scale and float formats stop at that value. Big-endian input is swapped in
 * the driver's buffer itself, and that buffer stays swapped. Double and unknown formats read as
 * silence and write nothing. Helpers convert one frame at a time and read the raw bytes back.
 */
#include "ZVNAsioSampleConversion.h"

#include "asio/AsioTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

template <class T>
T ReadAs(const std::vector<unsigned char>& bytes, size_t index)
{
    T value;
    std::memcpy(&value, bytes.data() + index * sizeof(T), sizeof(T));
    return value;
}

float ToFloat(int32_t type, std::vector<unsigned char> bytes)
{
    // Seeded with -123 so that a conversion which writes nothing shows up.
    float out = -123.0f;
    ConvertInputToFloat(type, bytes.data(), &out, 1);
    return out;
}

std::vector<unsigned char> ToDriver(int32_t type, float value, size_t width)
{
    // Bytes start as 0xEE, so any byte the conversion leaves untouched is visible.
    std::vector<unsigned char> bytes(width, 0xEE);
    ConvertFloatToOutput(type, &value, bytes.data(), 1);
    return bytes;
}

TEST(AsioSampleConversion, Int16OutputStopsShortOfFullScale)
{
    struct Case {
        float in;
        int16_t out;
    };
    // 1.0 and 2.0 both give 32655, and -1.0 and -7.0 both give -32656, so anything past the clip
    // limit lands on the same code. 0.5 maps exactly to 16384.
    for (const Case c : {Case{1.0f, 32655}, Case{-1.0f, -32656}, Case{0.5f, 16384}, Case{2.0f, 32655},
                         Case{-7.0f, -32656}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ReadAs<int16_t>(ToDriver(ASIOSTInt16LSB, c.in, 2), 0), c.out);
        // The big-endian form holds the same value with its bytes reversed.
        const auto msb = ToDriver(ASIOSTInt16MSB, c.in, 2);
        // Rebuilds the value from the big-endian bytes, high byte first.
        EXPECT_EQ(static_cast<int16_t>((msb[0] << 8) | msb[1]), c.out);
    }
}

TEST(AsioSampleConversion, OutputClipsAtTheLimitInEveryFloatType)
{
    EXPECT_EQ(ReadAs<float>(ToDriver(ASIOSTFloat32LSB, 1.0f, 4), 0), 0.9965519905090332f);
    EXPECT_EQ(ReadAs<float>(ToDriver(ASIOSTFloat32LSB, -1.0f, 4), 0), -0.9965519905090332f);
    // A value just inside the limit passes unchanged.
    EXPECT_EQ(ReadAs<float>(ToDriver(ASIOSTFloat32LSB, 0.9965519f, 4), 0), 0.9965519f);
    uint32_t bits;
    const float limit = ReadAs<float>(ToDriver(ASIOSTFloat32LSB, 5.0f, 4), 0);
    std::memcpy(&bits, &limit, 4);
    EXPECT_EQ(bits, 0x3F7F1E08u);
    // The big-endian float holds the same clipped bits, most significant byte first.
    const auto msb = ToDriver(ASIOSTFloat32MSB, 5.0f, 4);
    EXPECT_EQ((std::array<unsigned char, 4>{msb[0], msb[1], msb[2], msb[3]}),
              (std::array<unsigned char, 4>{0x3F, 0x7F, 0x1E, 0x08}));
}

TEST(AsioSampleConversion, InputValuesAtTheEdges)
{
    // Full negative scale reads as exactly -1.0, while the top positive code 0x7FFF falls one step
    // short of 1.0.
    EXPECT_EQ(ToFloat(ASIOSTInt16LSB, {0x00, 0x80}), -1.0f);
    EXPECT_EQ(ToFloat(ASIOSTInt16LSB, {0xFF, 0x7F}), 0.999969482421875f);
    EXPECT_EQ(ToFloat(ASIOSTInt24LSB, {0x00, 0x00, 0x80}), -1.0f);
    EXPECT_EQ(ToFloat(ASIOSTInt24LSB, {0x00, 0x00, 0x40}), 0.5f);
    EXPECT_EQ(ToFloat(ASIOSTInt24MSB, {0x80, 0x00, 0x00}), -1.0f);
    EXPECT_EQ(ToFloat(ASIOSTInt32LSB, {0x00, 0x00, 0x00, 0x40}), 0.5f);
    // 16 bits in a 32-bit container: 0x4000 is half scale.
    EXPECT_EQ(ToFloat(ASIOSTInt32LSB16, {0x00, 0x40, 0x00, 0x00}), 0.5f);
    // 0xC00000 in the low 24 bits of a 32-bit container is negative, so it reads as -0.5.
    EXPECT_EQ(ToFloat(ASIOSTInt32LSB24, {0x00, 0x00, 0xC0, 0x00}), -0.5f);
    // Bits shifted out of 32 bits are lost: 0x00018000 in 16/32 is full negative scale.
    EXPECT_EQ(ToFloat(ASIOSTInt32LSB16, {0x00, 0x80, 0x01, 0x00}), -1.0f);
    float big = 1.5f;
    std::vector<unsigned char> raw(4);
    std::memcpy(raw.data(), &big, 4);
    EXPECT_EQ(ToFloat(ASIOSTFloat32LSB, raw), 1.5f) << "float input is not clipped";
}

TEST(AsioSampleConversion, BigEndianInputIsLeftSwappedInTheDriverBuffer)
{
    std::vector<unsigned char> bytes = {0x80, 0x00, 0x40, 0x00};
    float out[2] = {};
    // Two big-endian int16 frames: 0x8000 reads as -1.0 and 0x4000 as 0.5.
    ConvertInputToFloat(ASIOSTInt16MSB, bytes.data(), out, 2);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0x00, 0x80, 0x00, 0x40}));
}

// Every integer type carries a value there and back within its resolution.
TEST(AsioSampleConversion, EveryIntegerTypeRoundTrips)
{
    struct Case {
        int32_t type;
        size_t width;
        double step;
    };
    const Case cases[] = {
        {ASIOSTInt16LSB, 2, 0x1p-15},   {ASIOSTInt16MSB, 2, 0x1p-15},   {ASIOSTInt24LSB, 3, 0x1p-23},
        {ASIOSTInt24MSB, 3, 0x1p-23},   {ASIOSTInt32LSB, 4, 0x1p-24},   {ASIOSTInt32MSB, 4, 0x1p-24},
        {ASIOSTInt32LSB16, 4, 0x1p-15}, {ASIOSTInt32MSB16, 4, 0x1p-15}, {ASIOSTInt32LSB18, 4, 0x1p-17},
        {ASIOSTInt32MSB18, 4, 0x1p-17}, {ASIOSTInt32LSB20, 4, 0x1p-19}, {ASIOSTInt32MSB20, 4, 0x1p-19},
        {ASIOSTInt32LSB24, 4, 0x1p-23}, {ASIOSTInt32MSB24, 4, 0x1p-23}, {ASIOSTFloat32LSB, 4, 0.0},
        {ASIOSTFloat32MSB, 4, 0.0},
    };
    // The values include 1.0 and -1.0, which clip on the way out, so the expected value is clamped
    // to the same limit.
    const float values[] = {0.0f, 0.25f, -0.5f, 0.123456f, -0.9f, 0.9965f, 1.0f, -1.0f};
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(c.width * std::size(values));
        float back[std::size(values)] = {};
        // Out and back in over one buffer of all values, per type.
        ConvertFloatToOutput(c.type, values, bytes.data(), static_cast<int32_t>(std::size(values)));
        ConvertInputToFloat(c.type, bytes.data(), back, static_cast<int32_t>(std::size(values)));
        for (size_t i = 0; i < std::size(values); ++i) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << values[i]);
            const double expected = std::clamp(static_cast<double>(values[i]), -0.9965519905090332, 0.9965519905090332);
            // Tolerance is one step of each type's resolution. The 32-bit types use 2^-24, the
            // float precision, because a float cannot resolve finer. Float types need only the
            // 1e-7 margin.
            EXPECT_NEAR(back[i], expected, c.step + 1e-7);
        }
    }
}

TEST(AsioSampleConversion, DoubleAndUnknownTypesGiveSilenceAndWriteNothing)
{
    // 5 and 99 stand for types the conversion does not know, beside the two double types.
    for (int32_t type : {int32_t(ASIOSTFloat64LSB), int32_t(ASIOSTFloat64MSB), int32_t(5), int32_t(99)}) {
        SCOPED_TRACE(type);
        std::vector<unsigned char> bytes(32, 0x5A);
        float in[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        ConvertInputToFloat(type, bytes.data(), in, 4);
        // Input conversion zeroes the floats for these types.
        EXPECT_EQ((std::array<float, 4>{in[0], in[1], in[2], in[3]}), (std::array<float, 4>{}));
        const float out[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        ConvertFloatToOutput(type, out, bytes.data(), 4);
        EXPECT_EQ(bytes, std::vector<unsigned char>(32, 0x5A));
    }
}

TEST(AsioSampleConversion, NoFramesWriteNothing)
{
    std::vector<unsigned char> bytes(8, 0x5A);
    float value = 0.25f;
    // A frame count of zero must leave both buffers as they were.
    ConvertFloatToOutput(ASIOSTInt16LSB, &value, bytes.data(), 0);
    ConvertInputToFloat(ASIOSTInt16MSB, bytes.data(), &value, 0);
    EXPECT_EQ(bytes, std::vector<unsigned char>(8, 0x5A));
    EXPECT_EQ(value, 0.25f);
}

TEST(AsioSampleConversion, ManyFramesMatchOneFrameAtATime)
{
    std::vector<float> in(7);
    // Seven values from -0.9 to 0.9 in steps of 0.3, all inside the clip limit.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.3f * static_cast<float>(i) - 0.9f;
    std::vector<unsigned char> whole(3 * in.size());
    ConvertFloatToOutput(ASIOSTInt24LSB, in.data(), whole.data(), 7);
    for (size_t i = 0; i < in.size(); ++i) {
        const auto one = ToDriver(ASIOSTInt24LSB, in[i], 3);
        // Each 3-byte frame of the whole-buffer result must equal the same value converted alone.
        EXPECT_TRUE(std::equal(one.begin(), one.end(), whole.begin() + 3 * i)) << i;
    }
}

TEST(AsioSampleConversion, SwapReversesUnitsOfTwoThreeOrFourBytes)
{
    const std::vector<unsigned char> original = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case {
        int32_t width;
        int32_t units;
        std::vector<unsigned char> expected;
    };
    // Width 8 leaves the bytes unchanged. Width 4 with one unit reverses only the first four
    // bytes, so the unit count bounds the swap.
    for (const Case& c :
         {Case{2, 6, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11}}, Case{3, 4, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
          Case{4, 3, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}}, Case{8, 1, original},
          Case{4, 1, {4, 3, 2, 1, 5, 6, 7, 8, 9, 10, 11, 12}}}) {
        std::vector<unsigned char> bytes = original;
        SwapSampleBytes(bytes.data(), c.width, c.units);
        EXPECT_EQ(bytes, c.expected) << "width " << c.width;
    }
}

TEST(AsioSampleConversion, FormatTexts)
{
    // The LSB codes are the MSB codes plus 16, and codes that name no format give empty text.
    const std::pair<int32_t, const char*> texts[] = {
        {0, "16 bit MSB"},
        {1, "24 bit MSB"},
        {2, "32 bit MSB"},
        {3, "32 bit float MSB"},
        {4, "64 bit double MSB"},
        {8, "16/32 bit MSB"},
        {9, "18/32 bit MSB"},
        {10, "20/32 bit MSB"},
        {11, "24/32 bit MSB"},
        {16, "16 bit LSB"},
        {17, "24 bit LSB"},
        {18, "32 bit LSB"},
        {19, "32 bit float LSB"},
        {20, "64 bit double LSB"},
        {24, "16/32 bit LSB"},
        {25, "18/32 bit LSB"},
        {26, "20/32 bit LSB"},
        {27, "24/32 bit LSB"},
        {5, ""},
        {-1, ""},
    };
    for (const auto& [type, text] : texts)
        EXPECT_EQ(SampleFormatText(type), text) << type;
}

} // namespace
