#include "hostlibs/FicSDSToken.h"

#include <cstring>

FicSDSToken::FicSDSToken(uint32_t code, uint32_t type, int32_t receiver, int32_t sender) noexcept
{
    WriteU32(0, code);
    WriteU32(4, type);
    WriteS32(8, receiver);
    WriteS32(12, sender);
}

uint8_t FicSDSToken::ReadU8(std::size_t offset) const noexcept
{
    return offset < kSize ? bytes_[offset] : 0;
}

uint16_t FicSDSToken::ReadU16(std::size_t offset) const noexcept
{
    uint16_t v = 0;
    if (offset <= kSize - sizeof v)
        std::memcpy(&v, bytes_ + offset, sizeof v);
    return v;
}

uint32_t FicSDSToken::ReadU32(std::size_t offset) const noexcept
{
    uint32_t v = 0;
    if (offset <= kSize - sizeof v)
        std::memcpy(&v, bytes_ + offset, sizeof v);
    return v;
}

void FicSDSToken::WriteU8(std::size_t offset, uint8_t value) noexcept
{
    if (offset < kSize)
        bytes_[offset] = value;
}

void FicSDSToken::WriteU16(std::size_t offset, uint16_t value) noexcept
{
    if (offset <= kSize - sizeof value)
        std::memcpy(bytes_ + offset, &value, sizeof value);
}

void FicSDSToken::WriteU32(std::size_t offset, uint32_t value) noexcept
{
    if (offset <= kSize - sizeof value)
        std::memcpy(bytes_ + offset, &value, sizeof value);
}
