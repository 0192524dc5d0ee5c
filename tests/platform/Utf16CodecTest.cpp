/*
 * Checks that the UTF-8 and UTF-16 converters work in both directions. A mixed string, including a
 * character beyond the basic plane, must survive a round trip. Malformed UTF-8 and unpaired
 * surrogates must make each converter return false and leave its output unchanged.
 */
#include "platform/Utf16Codec.h"

#include <gtest/gtest.h>

using namespace kg::platform;

TEST(Utf16Codec, RoundTripsAllPlanes)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8"; // a é € 🎸
    std::u16string wide;
    ASSERT_TRUE(Utf8ToUtf16(text, wide));
    // The last character lies outside the basic plane, so in UTF-16 it takes two char16_t units as
    // a surrogate pair; the round trip must rebuild the single four-byte UTF-8 sequence from them.
    EXPECT_EQ(wide, u"a\u00E9\u20AC\U0001F3B8");
    std::string back;
    ASSERT_TRUE(Utf16ToUtf8(wide, back));
    EXPECT_EQ(back, text);
}

TEST(Utf16Codec, RejectsInvalidUtf8)
{
    const char* cases[] = {
        "\xC3\x28", // bad continuation
        "\xC0\xAF", // overlong '/'
        "\xE0\x80\xAF", // overlong, three bytes
        "\xED\xA0\x80", // surrogate D800
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xE2\x82", // truncated
        "\xFF", // never valid
        "\x80", // lone continuation
    };
    for (const char* c : cases) {
        // The output is filled beforehand so the next check can show that a rejected input leaves
        // the caller's string as it was, not half-written or cleared.
        std::u16string out = u"keep";
        EXPECT_FALSE(Utf8ToUtf16(c, out)) << c;
        EXPECT_EQ(out, u"keep");
    }
}

TEST(Utf16Codec, RejectsUnpairedSurrogates)
{
    const std::u16string cases[] = {std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)),
                                    std::u16string{char16_t(0xD800), u'a'}};
    for (const auto& c : cases) {
        std::string out = "keep";
        EXPECT_FALSE(Utf16ToUtf8(c, out));
        EXPECT_EQ(out, "keep");
    }
}
