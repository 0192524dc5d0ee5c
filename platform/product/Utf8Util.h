#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace utf8util {

/** A failed conversion between UTF-8 and UTF-16. */
class utf8_conversion_error : public std::runtime_error {
public:
    /** direction: 1 for UTF-8 to UTF-16, 0 for UTF-16 to UTF-8; error: the
     *  platform's error code of the failed conversion. */
    utf8_conversion_error(const char* message, int32_t direction, uint32_t error)
        : std::runtime_error(message), direction_(direction), error_(error)
    {
    }
    int32_t direction() const noexcept { return direction_; }
    uint32_t error_code() const noexcept { return error_; }

private:
    int32_t direction_;
    uint32_t error_;
};

} // namespace utf8util

/** UTF-8 -> UTF-16; empty gives empty. Throws utf8util::utf8_conversion_error
 *  (direction 1) on invalid input. Any thread. */
std::u16string UTF16FromUTF8(const std::string& text);

/** As UTF16FromUTF8 for a zero-terminated text; null or empty gives empty. */
std::u16string UTF16FromUTF8Text(const char* text);

/** UTF-16 -> UTF-8; empty gives empty. Throws utf8util::utf8_conversion_error
 *  (direction 0) on an unpaired surrogate. Any thread. */
std::string UTF8FromUTF16(const std::u16string& text);

/** Text in the system's "ANSI" code page (UTF-8 here) -> UTF-16. Lenient as
 *  the code-page call is: text that does not convert gives empty. */
std::u16string AnsiToUTF16(const char* text);

/** UTF-16 -> the system's "ANSI" code page (UTF-8 here); text that does not
 *  convert gives empty. */
std::string UTF16ToAnsi(const std::u16string& text);
