/*
 * Tests the text conversions used for property lists: FormatReal with its readers ParseDouble and
 * ParseFloat, the strict ParseInteger, and Base64 encoding and decoding. Malformed input is
 * expected to throw CZVNPlistError instead of giving a partial value.
 */
#include "CZVNPlistError.h"
#include "PlistFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct DoubleCase {
    double value;
    const char* text;
};

TEST(PlistFormat, RealTextsOfDoubles)
{
    // The expected texts have 17 significant digits with trailing zeros dropped, and switch to
    // exponent form below 1e-4 or from 1e17 on, with at least three exponent digits: 1e16 still
    // prints in full, while 1e17 becomes 1e+017.
    const DoubleCase cases[] = {
        {44100.0, "44100"},
        {120.0, "120"},
        {0.0, "0"},
        {-1.5, "-1.5"},
        {0.1, "0.10000000000000001"},
        {1.0 / 3.0, "0.33333333333333331"},
        {1e20, "1e+020"},
        {1e16, "10000000000000000"},
        {1e17, "1e+017"},
        {0.0001, "0.0001"},
        {0.00001, "1.0000000000000001e-005"},
        {-2.5e-300, "-2.5e-300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zvnplist::FormatReal(c.value), c.text) << c.value;
}

TEST(PlistFormat, RealTextsOfFloats)
{
    // Floats get 9 significant digits under the same rules, so 1e10f already takes exponent form.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.5"},     {0.1f, "0.100000001"}, {1.0f, "1"},
        {-0.75f, "-0.75"}, {1e10f, "1e+010"},     {3e-5f, "2.99999992e-005"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(zvnplist::FormatReal(value), text) << value;
}

TEST(PlistFormat, RealTextsReadBackExactly)
{
    // 17 digits for a double and 9 for a float are enough for each value here to read back bit for
    // bit.
    for (double v : {0.1, 1.0 / 3.0, 1e20, -2.5e-300, 6.02214076e23, 44100.0})
        EXPECT_EQ(zvnplist::ParseDouble(zvnplist::FormatReal(v)), v);
    for (float v : {0.1f, 1.0f / 3.0f, 3e-5f, 1e10f})
        EXPECT_EQ(zvnplist::ParseFloat(zvnplist::FormatReal(v)), v);
}

TEST(PlistFormat, InfinityTextsReadAsInfinity)
{
    // The 1.#INF form is accepted, as well as INF in either case.
    EXPECT_EQ(zvnplist::ParseDouble("1.#INF"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(zvnplist::ParseDouble("INF"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(zvnplist::ParseDouble("inf"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(zvnplist::ParseDouble("-inf"), -std::numeric_limits<double>::infinity());
}

TEST(PlistFormat, NumbersMustBeWholeTexts)
{
    // ParseInteger takes only a whole signed decimal within int32_t: 3000000000 exceeds
    // 2147483647, and a leading blank, hex or a second sign is refused.
    for (const char* bad : {"", "12abc", "1.5", " 7", "3000000000", "0x10", "--1"})
        EXPECT_THROW(zvnplist::ParseInteger(bad), CZVNPlistError) << bad;
    // 1,5 is refused, so a decimal comma is not read as a point.
    for (const char* bad : {"", "1.5.2", "abc", "1,5"})
        EXPECT_THROW(zvnplist::ParseDouble(bad), CZVNPlistError) << bad;
    // Both ends of the int32_t range are accepted.
    EXPECT_EQ(zvnplist::ParseInteger("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(zvnplist::ParseInteger("2147483647"), std::numeric_limits<int32_t>::max());
}

TEST(PlistFormat, Base64Table)
{
    // Each three bytes give four characters; a final one or two bytes give two or three characters
    // padded with = to four, e.g. f becomes Zg==.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : cases) {
        const std::vector<char> bytes(plain, plain + std::strlen(plain));
        EXPECT_EQ(zvnplist::EncodeBase64(bytes), coded);
        EXPECT_EQ(zvnplist::DecodeBase64(coded), bytes) << coded;
    }
    std::vector<char> all;
    // All 256 byte values, including those that are negative as char, must survive a round trip.
    for (int i = 0; i < 256; ++i)
        all.push_back(char(i));
    EXPECT_EQ(zvnplist::DecodeBase64(zvnplist::EncodeBase64(all)), all);
}

TEST(PlistFormat, Base64WrappedByOtherToolsDecodesWhole)
{
    const std::vector<char> expected{'f', 'o', 'o', 'b', 'a', 'r', 'x'};
    // Line breaks, tabs, spaces and carriage returns are skipped wherever they occur, and missing
    // padding is accepted: eA alone decodes to x.
    EXPECT_EQ(zvnplist::DecodeBase64("Zm9v\nYmFy\neA=="), expected);
    EXPECT_EQ(zvnplist::DecodeBase64("\n\tZm9vYmFy eA\r\n\t"), expected) << "no padding, blanks around";
    EXPECT_EQ(zvnplist::DecodeBase64("Zm9vYmFyeA"), expected);
}

TEST(PlistFormat, CorruptBase64IsAnError)
{
    EXPECT_THROW(zvnplist::DecodeBase64("Zm9v*YmFy"), CZVNPlistError);
    // Five characters leave a single one, six bits, in the last group, which is not enough for a
    // byte.
    EXPECT_THROW(zvnplist::DecodeBase64("Zm9vY"), CZVNPlistError) << "a final group of one character";
}

} // namespace
