#include "Utf8Util.h"

#include "platform/Utf16Codec.h"

using kg::platform::kNoUnicodeTranslation;

std::u16string UTF16FromUTF8(const std::string& text)
{
    if (text.empty())
        return {};
    std::u16string out;
    if (!kg::platform::Utf8ToUtf16(text, out))
        throw utf8util::utf8_conversion_error("Invalid UTF-8 sequence found in input string.", 1,
                                              kNoUnicodeTranslation);
    return out;
}

std::u16string UTF16FromUTF8Text(const char* text)
{
    if (text == nullptr || *text == '\0')
        return {};
    return UTF16FromUTF8(std::string(text));
}

std::string UTF8FromUTF16(const std::u16string& text)
{
    if (text.empty())
        return {};
    std::string out;
    if (!kg::platform::Utf16ToUtf8(text, out))
        throw utf8util::utf8_conversion_error("Can't get length of UTF-8 string (WideCharToMultiByte failed).", 0,
                                              kNoUnicodeTranslation);
    return out;
}

std::u16string AnsiToUTF16(const char* text)
{
    std::u16string out;
    if (text == nullptr || !kg::platform::Utf8ToUtf16(text, out))
        return {};
    return out;
}

std::string UTF16ToAnsi(const std::u16string& text)
{
    std::string out;
    if (!kg::platform::Utf16ToUtf8(text, out))
        return {};
    return out;
}
