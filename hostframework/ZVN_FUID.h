#pragma once
#include <array>
#include <cstdint>

/** A 16-byte interface identifier built from four 32-bit words, each stored
 *  most significant byte first (bytes 0-3 = a, 4-7 = b, 8-11 = c, 12-15 = d).
 *
 *  Threads: immutable; any thread. */
class ZVN_FUID {
public:
    constexpr ZVN_FUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) noexcept
        : bytes_{Byte(a, 24), Byte(a, 16), Byte(a, 8), Byte(a, 0), Byte(b, 24), Byte(b, 16), Byte(b, 8), Byte(b, 0),
                 Byte(c, 24), Byte(c, 16), Byte(c, 8), Byte(c, 0), Byte(d, 24), Byte(d, 16), Byte(d, 8), Byte(d, 0)}
    {
    }
    /** Builds an identifier from its 16 bytes as stored. */
    explicit constexpr ZVN_FUID(const std::array<uint8_t, 16>& bytes) noexcept : bytes_(bytes) { }
    constexpr ZVN_FUID(const ZVN_FUID&) noexcept = default;
    constexpr ZVN_FUID& operator=(const ZVN_FUID&) noexcept = default;
    virtual ~ZVN_FUID() = default;

    /** The 16 bytes as stored. */
    constexpr const std::array<uint8_t, 16>& Bytes() const noexcept { return bytes_; }
    /** The 32-bit word at position 0 to 3 (a, b, c, d). */
    constexpr uint32_t Word(int index) const noexcept
    {
        const int o = index * 4;
        return (uint32_t(bytes_[o]) << 24) | (uint32_t(bytes_[o + 1]) << 16) | (uint32_t(bytes_[o + 2]) << 8) |
               uint32_t(bytes_[o + 3]);
    }
    /** Compared four bytes at a time, all sixteen must agree. */
    constexpr bool operator==(const ZVN_FUID& other) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            if (Word(i) != other.Word(i))
                return false;
        return true;
    }

private:
    static constexpr uint8_t Byte(uint32_t w, int shift) noexcept { return uint8_t((w >> shift) & 0xFFu); }
    std::array<uint8_t, 16> bytes_;
};

// Process-wide constants; the constexpr constructor makes them constant-
// initialised, so they are ready before any dynamic initialisation runs.
/** The base interface every queryable object answers. */
inline const ZVN_FUID IID_IZVNUnknown{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
/** The message broker. */
inline const ZVN_FUID IID_IZVNController{0x3E70DFDB, 0xCFDBA840, 0xB830FC49, 0x36B1D833};
/** A named message connection. */
inline const ZVN_FUID IID_IZVNConnection{0x5424D411, 0x3A0C0949, 0xA7462B7F, 0x7EDA783A};
/** A message. */
inline const ZVN_FUID IID_IZVNMessage{0xA72317CE, 0x5074F540, 0xAA10FD66, 0xB78DF326};
/** A module. */
inline const ZVN_FUID IID_IZVNModule{0x1DBD2EA2, 0x6D321E41, 0x9C88C772, 0x328D6C5F};
