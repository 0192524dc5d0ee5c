#pragma once
#include <cstdint>
#include <cstring>

namespace DOA {

/** A 16-byte interface identifier, compared byte for byte. */
struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) noexcept
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

/** {00000000-0000-0000-C000-000000000046} */
inline constexpr GUID IID_IUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/** Status of a successful query, and of a query for an interface the object
 *  does not have. */
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNoInterface = int32_t(0x80004002u);

} // namespace DOA
