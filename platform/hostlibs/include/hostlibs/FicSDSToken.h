#pragma once
#include <cstddef>
#include <cstdint>

/** One message of the host's messaging server: a 64-byte record. Bytes 0-3
 *  hold the code ('CURV', 'GETV', 'SETV'), 4-7 the type ('CAVL', 'CHIL',
 *  'CTCH', 'GIAC'), 8-11 the receiver name id, 12-15 the sender name id; the
 *  rest is payload that sender and receiver agree on (a control value is a
 *  32-bit word at byte 38). Words are in the machine's byte order and may be
 *  unaligned. Any thread; a token is a plain value. */
class FicSDSToken {
public:
    /** Size of the record in bytes. */
    static constexpr std::size_t kSize = 64;

    /** An all-zero token. */
    FicSDSToken() = default;
    /** A token with its header filled and a zero payload. */
    FicSDSToken(uint32_t code, uint32_t type, int32_t receiver, int32_t sender) noexcept;

    /** Header fields. */
    uint32_t Code() const noexcept { return ReadU32(0); }
    uint32_t Type() const noexcept { return ReadU32(4); }
    int32_t Receiver() const noexcept { return ReadS32(8); }
    int32_t Sender() const noexcept { return ReadS32(12); }

    /** Reads a field at a byte offset; an offset that does not leave room for
     *  the field reads 0. */
    uint8_t ReadU8(std::size_t offset) const noexcept;
    uint16_t ReadU16(std::size_t offset) const noexcept;
    uint32_t ReadU32(std::size_t offset) const noexcept;
    int32_t ReadS32(std::size_t offset) const noexcept { return int32_t(ReadU32(offset)); }

    /** Writes a field at a byte offset; an offset without room is ignored. */
    void WriteU8(std::size_t offset, uint8_t value) noexcept;
    void WriteU16(std::size_t offset, uint16_t value) noexcept;
    void WriteU32(std::size_t offset, uint32_t value) noexcept;
    void WriteS32(std::size_t offset, int32_t value) noexcept { WriteU32(offset, uint32_t(value)); }

    /** The raw record. */
    const uint8_t* Bytes() const noexcept { return bytes_; }

private:
    uint8_t bytes_[kSize] = {};
};
