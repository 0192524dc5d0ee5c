/*
 * Exercises the length-prefixed string helpers: capped copies into 31- and 63-character buffers,
 * appends bounded by a caller's limit, case-sensitive equality with null pointers, zero-padded
 * integers, fixed-point text and C-string conversion. Text and Set read and write the length byte
 * at index 0 followed by the characters, so each check covers both length and content.
 */
#include "LibraryErrors.h"
#include "PascalStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const uint8_t* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Callers keep s at 255 characters or fewer, since its length must fit the single length byte.
void Set(uint8_t* p, const std::string& s)
{
    p[0] = uint8_t(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

TEST(PascalStrings, ShortCopiesNeverClaimMoreThanTheyCopied)
{
    Str255 src;
    Set(src, std::string(200, 'a'));
    uint8_t dst31[33];
    dst31[32] = 0xEE; // guard byte just past the 32-byte buffer
    CopyToStr31(src, dst31);
    // A 200-character source must be cut to 31 and then 63 characters, and the 0xEE bytes just
    // past each buffer must stay unchanged.
    EXPECT_EQ(dst31[0], 31);
    EXPECT_EQ(dst31[32], 0xEE);
    uint8_t dst63[65];
    dst63[64] = 0xEE;
    CopyToStr63(src, dst63);
    EXPECT_EQ(dst63[0], 63);
    EXPECT_EQ(dst63[64], 0xEE);
    Set(src, "short");
    CopyToStr31(src, dst31);
    EXPECT_EQ(Text(dst31), "short");
}

TEST(PascalStrings, AppendStopsAtTheLimit)
{
    struct Case {
        size_t have, add;
        int32_t max;
        size_t expect;
    } cases[] = {{250, 10, 255, 255}, {255, 10, 255, 255}, {0, 10, 5, 5}, {3, 2, 255, 5}, {10, 5, 4, 10}};
    for (const auto& c : cases) {
        Str255 dst, src;
        Set(dst, std::string(c.have, 'x'));
        Set(src, std::string(c.add, 'y'));
        uint8_t* end = AppendPascalString(c.max, src, dst);
        EXPECT_EQ(dst[0], c.expect) << c.have << "+" << c.add;
        EXPECT_EQ(end, dst + 1 + c.expect);
    }
}

TEST(PascalStrings, Equality)
{
    Str31 a, b;
    Set(a, "Gain");
    Set(b, "Gain");
    EXPECT_TRUE(EqualPascalStrings(a, b));
    Set(b, "gain");
    EXPECT_FALSE(EqualPascalStrings(a, b));
    EXPECT_TRUE(EqualPascalStrings(nullptr, nullptr));
    EXPECT_FALSE(EqualPascalStrings(a, nullptr));
}

TEST(PascalStrings, NumbersAndFixedText)
{
    struct Case {
        int32_t value, width;
        const char* text;
    } numbers[] = {{7, 3, "007"}, {1234, 3, "1234"}, {-5, 4, "00-5"}, {0, 0, "0"}};
    for (const auto& c : numbers) {
        Str255 dst = {0};
        AppendZeroPaddedNumber(c.value, dst, c.width);
        EXPECT_EQ(Text(dst), c.text);
    }
    struct Fixed {
        double value;
        int32_t digits;
        const char* text;
    } fixed[] = {{-2.5, 3, "-2.500"}, {0.0004, 3, "0.000"}, {12.345678, 2, "12.34"}, {1e12, 1, "1000000000000.0"}};
    for (const auto& c : fixed) {
        Str255 dst = {0};
        if (c.digits == 3)
            AppendFixed3(&c.value, dst);
        else
            AppendFixedDigits(&c.value, dst, c.digits);
        EXPECT_EQ(Text(dst), c.text);
    }
    // Appending to a nearly full string stops at 255 characters even when the number or the width
    // asks for more.
    Str255 full;
    Set(full, std::string(254, 'z'));
    const double v = 123.0;
    AppendFixed3(&v, full);
    EXPECT_EQ(full[0], 255);
    Set(full, std::string(250, 'z'));
    AppendZeroPaddedNumber(5, full, 300);
    EXPECT_EQ(full[0], 255);
}

TEST(PascalStrings, CopyToPascal31Cuts)
{
    Str31 dst;
    CopyToPascal31(dst, "0123456789012345678901234567890123456789");
    EXPECT_EQ(dst[0], 31);
    EXPECT_EQ(Text(dst), std::string("0123456789012345678901234567890"));
    CopyToPascal31(dst, "");
    EXPECT_EQ(dst[0], 0);
}

} // namespace
