#include "platform/XmlNesting.h"

namespace kg::platform {

bool XmlNestsWithin(std::string_view text, int limit)
{
    const size_t n = text.size();
    size_t i = 0;
    int depth = 0;
    auto startsWith = [&](std::string_view token) { return text.compare(i, token.size(), token) == 0; };
    auto skipPast = [&](std::string_view end) {
        const size_t at = text.find(end, i);
        i = at == std::string_view::npos ? n : at + end.size();
    };
    while ((i = text.find('<', i)) != std::string_view::npos) {
        if (startsWith("<!--")) {
            i += 4;
            skipPast("-->");
        } else if (startsWith("<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (startsWith("<?") || startsWith("<!")) {
            i += 2;
            skipPast(">");
        } else if (startsWith("</")) {
            if (depth > 0)
                --depth;
            i += 2;
            skipPast(">");
        } else {
            // A start tag ends at the first ">" outside a quoted attribute value.
            char quote = 0;
            for (++i; i < n && (quote != 0 || text[i] != '>'); ++i) {
                if (quote != 0) {
                    if (text[i] == quote)
                        quote = 0;
                } else if (text[i] == '"' || text[i] == '\'') {
                    quote = text[i];
                }
            }
            if (i >= n)
                return true;
            if (text[i - 1] != '/' && ++depth > limit)
                return false;
            ++i;
        }
    }
    return true;
}

} // namespace kg::platform
