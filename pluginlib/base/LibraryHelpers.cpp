/*
 * Small helpers, plus one module-instance pointer that the library entry stores and reads back.
 * The rest convert bits to text and back, copy the 32-byte host exchange block, look up keyed
 * texts and format short names.
 */
#include "LibraryHelpers.h"

#include "LibraryErrors.h"
#include "PascalStrings.h"
#include "hostlibs/DigiExt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void* moduleInstance = nullptr;

} // namespace

void SpinWait(uint32_t ticks)
{
    const uint64_t until = digiext::TickCount64() + ticks;
    while (digiext::TickCount64() < until) {
    }
}

void SetModuleInstance(void* instance)
{
    moduleInstance = instance;
}

void GetModuleInstance(void** out)
{
    *out = moduleInstance;
}

std::string BitsToString(uint32_t value, int32_t bitCount)
{
    bitCount = std::clamp(bitCount, 0, 32);
    std::string text;
    for (int32_t bit = bitCount - 1; bit >= 0; --bit)
        text += (value >> bit) & 1u ? '1' : '0';
    return text;
}

uint32_t StringToBits(const char* text)
{
    const size_t n = std::strlen(text);
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i) {
        // The string is read from its end, so i is the bit number: "101" gives 5, and characters
        // past the 32nd from the end are still checked but set no bit.
        const char c = text[n - 1 - i];
        if (c != '0' && c != '1')
            throw CDAEError(LibraryError::kOther);
        if (c == '1' && i < 32)
            value |= 1u << i;
    }
    return value;
}

void CopyFromHostRecord(void* destination32)
{
    std::memcpy(destination32, digiext::HostRecordBlock(), 32);
}

void CopyToHostRecord(const void* source32)
{
    std::memcpy(digiext::HostRecordBlock(), source32, 32);
}

int32_t LookupTextByKey(int32_t key, uint8_t* dst32, const KeyedText* table)
{
    const char* found = "";
    // The scan never stops early, so a later entry with the same key wins; a null table leaves the
    // empty text, which answers -7000.
    for (const KeyedText* e = table; e && e->text; ++e)
        if (e->key == key)
            found = e->text;
    CopyToPascal31(dst32, found);
    return dst32[0] != 0 ? 0 : LibraryError::kNotSupported;
}

void FormatShortNameWithNumber(char* dst, std::size_t capacity, const char* name, int32_t number)
{
    if (!dst || capacity == 0)
        return;
    std::snprintf(dst, capacity, "%.10s %d", name ? name : "", int(number));
}
