/*
 * Checks the UTF-8/UTF-16 and code-page conversion functions: round trips, empty or null input
 * giving empty output, and the utf8_conversion_error thrown on malformed input with its direction,
 * error code and message. The strict UTF-8 functions throw, while AnsiToUTF16 and UTF16ToAnsi
 * return empty for the same kind of input.
 */
#include "Utf8Util.h"

#include <gtest/gtest.h>

TEST(Utf8Util, ConvertsBothWaysAndEmptyGivesEmpty)
{
    EXPECT_EQ(UTF16FromUTF8(""), u"");
    EXPECT_EQ(UTF16FromUTF8Text(nullptr), u"");
    EXPECT_EQ(UTF16FromUTF8Text(""), u"");
    EXPECT_EQ(UTF8FromUTF16(u""), "");
    EXPECT_EQ(UTF16FromUTF8("kolGren \xC5\xBE"), u"kolGren \u017E");
    EXPECT_EQ(UTF8FromUTF16(u"kolGren \u017E"), "kolGren \xC5\xBE");
    EXPECT_EQ(AnsiToUTF16("abc"), u"abc");
    EXPECT_EQ(UTF16ToAnsi(u"abc"), "abc");
}

TEST(Utf8Util, InvalidUtf8ThrowsWithDirectionOneAndErrorText)
{
    try {
        // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte.
        UTF16FromUTF8("\xC3\x28");
        FAIL() << "no exception";
    } catch (const utf8util::utf8_conversion_error& e) {
        EXPECT_EQ(e.direction(), 1);
        EXPECT_EQ(e.error_code(), 1113u);
        EXPECT_STREQ(e.what(), "Invalid UTF-8 sequence found in input string.");
        // A copy keeps the direction, the code and the message text.
        const utf8util::utf8_conversion_error copy = e;
        EXPECT_EQ(copy.direction(), 1);
        EXPECT_EQ(copy.error_code(), 1113u);
        EXPECT_STREQ(copy.what(), e.what());
    }
    EXPECT_THROW(UTF16FromUTF8Text("\xFF"), utf8util::utf8_conversion_error);
}

TEST(Utf8Util, InvalidUtf16ThrowsWithDirectionZeroAndErrorText)
{
    try {
        // A lone low surrogate with no high surrogate before it is not valid UTF-16.
        UTF8FromUTF16(std::u16string(1, char16_t(0xDC00)));
        FAIL() << "no exception";
    } catch (const utf8util::utf8_conversion_error& e) {
        EXPECT_EQ(e.direction(), 0);
        EXPECT_STREQ(e.what(), "Can't get length of UTF-8 string (WideCharToMultiByte failed).");
    }
    // The lenient code-page conversions give empty instead.
    EXPECT_EQ(UTF16ToAnsi(std::u16string(1, char16_t(0xD800))), "");
    EXPECT_EQ(AnsiToUTF16("\xC3\x28"), u"");
}
