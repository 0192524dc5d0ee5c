#pragma once
#include <cstdint>

namespace kg {

/** Four-character code: the four characters read big-endian into 32 bits
 *  ('kgf1' is 0x6B676631). The only way codes are made in this tree. */
constexpr uint32_t FourCC(const char (&text)[5]) noexcept
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
           uint32_t(uint8_t(text[3]));
}

static_assert(FourCC("kgf1") == 0x6B676631u);

} // namespace kg
