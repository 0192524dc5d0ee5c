#pragma once
#include <cstddef>
#include <cstdint>

/** Header of a settings chunk as the host passes it: 56 bytes, followed by
 *  `size` - 56 bytes of data. Words are in the machine's byte order; the
 *  data's own format is big-endian. */
struct SFicPlugInChunk {
    int32_t size; ///< header plus data, in bytes
    int32_t version; ///< the group's product number
    uint32_t manufacturerID; ///< four-character code
    uint8_t hostFields[8];
    uint32_t chunkID; ///< four-character code, e.g. 'elck'
    uint8_t name[32]; ///< the host's chunk name

    static constexpr std::size_t kHeaderSize = 56;
    /** The data behind the header. */
    uint8_t* Data() noexcept { return reinterpret_cast<uint8_t*>(this) + kHeaderSize; }
    const uint8_t* Data() const noexcept { return reinterpret_cast<const uint8_t*>(this) + kHeaderSize; }
};
static_assert(sizeof(SFicPlugInChunk) == SFicPlugInChunk::kHeaderSize);
static_assert(offsetof(SFicPlugInChunk, chunkID) == 20);
