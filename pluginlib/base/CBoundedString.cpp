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
    std::strncpy(buffer, text ? text : "", kCapacity);
    buffer[kCapacity] = 0;
}
