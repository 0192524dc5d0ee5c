#pragma once
#include <string>
#include <string_view>

namespace kg::platform {

/** Error code reported for text that is not valid in its encoding (the value
 *  the original platform call used for "no Unicode translation"). */
inline constexpr unsigned kNoUnicodeTranslation = 1113;

/** Strict UTF-8 -> UTF-16. Rejects overlong forms, surrogate code points,
 *  values above U+10FFFF and truncated sequences. Any thread. */
bool Utf8ToUtf16(std::string_view in, std::u16string& out);

/** Strict UTF-16 -> UTF-8. Rejects unpaired surrogates. Any thread. */
bool Utf16ToUtf8(std::u16string_view in, std::string& out);

} // namespace kg::platform
