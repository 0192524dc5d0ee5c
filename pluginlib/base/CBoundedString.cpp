#include "CBoundedString.h"

#include <cstring>

CBoundedString::CBoundedString(const char* text)
{
    Assign(text);
}

CBoundedString& CBoundedString::operator=(const CBoundedString& other)
{
    if (this != &other)
        Assign(other.CStr());
    return *this;
}

void CBoundedString::Assign(const char* text)
{
    // The length is bounded first, so the copy never reads past a longer
    // text's first kCapacity characters; the rest of the buffer is cleared.
    const char* source = text ? text : "";
    const size_t length = strnlen(source, kCapacity);
    std::memcpy(buffer, source, length);
    std::memset(buffer + length, 0, sizeof buffer - length);
}
