/*
 * Holds parallel vectors of names, raw 64-bit values and type codes. They are filled by
 * AddDouble/AddLong or by parsing chunk bytes, and written back by Serialize into a buffer sized
 * by GetDataSize. Parse and ParseBytes check the header size and hand the payload to ParseData,
 * which rebuilds all three vectors and keeps the chunk's version even on failure. Lookups go
 * through Find, whose cursor makes reads in written order cheap. Reset, which also runs at the
 * start of each parse, clears the entries, the cursor and the version.
 */
#include "ChunkDataParser.h"

#include "LibraryErrorCodes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t RoundUp4(std::size_t n)
{
    // Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
    return (n + 3) & ~std::size_t(3);
}

uint64_t ReadBigEndian(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

void WriteBigEndian(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = uint8_t(v);
        v >>= 8;
    }
}

std::size_t ValueWidth(uint32_t type)
{
    return type == ChunkDataParser::kDouble ? 8 : 4;
}

const char* Prefix(uint32_t type)
{
    switch (type) {
    case ChunkDataParser::kDouble:
        return "d_";
    case ChunkDataParser::kLong:
        return "l_";
    case ChunkDataParser::kFloat:
        return "f_";
    default:
        return "s_";
    }
}

} // namespace

void ChunkDataParser::Reset()
{
    cursor = -1;
    version = -1;
    names.clear();
    values.clear();
    types.clear();
}

uint32_t ChunkDataParser::GetDataSize() const
{
    // 4 bytes of signature, then for each entry the 2-byte prefix, the name and a zero padded to
    // 4, plus the value; "gain" as a double takes 8 + 8, so 20 bytes in all.
    std::size_t size = 4;
    for (std::size_t i = 0; i < names.size(); ++i)
        size += RoundUp4(names[i].size() + 3) + ValueWidth(types[i]);
    return uint32_t(size);
}

void ChunkDataParser::Serialize(SFicPlugInChunk* chunk) const
{
    const uint32_t size = GetDataSize();
    chunk->size = int32_t(size + SFicPlugInChunk::kHeaderSize);
    uint8_t* data = chunk->Data();
    // Zeroing first supplies the name terminators, the padding and the upper 2 bytes of a short's
    // slot.
    std::memset(data, 0, size);
    std::memset(data, 1, 4);
    std::size_t offset = 4;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::memcpy(data + offset, Prefix(types[i]), 2);
        std::memcpy(data + offset + 2, names[i].data(), names[i].size());
        // The data starts 4-aligned, so this matches the RoundUp4(size + 3) term of GetDataSize.
        offset = RoundUp4(offset + 2 + names[i].size() + 1);
        switch (types[i]) {
        case kDouble:
            WriteBigEndian(data + offset, values[i], 8);
            break;
        case kShort:
            WriteBigEndian(data + offset, values[i] & 0xFFFF, 2);
            break;
        default:
            WriteBigEndian(data + offset, values[i] & 0xFFFFFFFFu, 4);
            break;
        }
        offset += ValueWidth(types[i]);
    }
}

int32_t ChunkDataParser::Parse(const SFicPlugInChunk* chunk)
{
    Reset();
    if (!chunk)
        return LibraryError::kNullObject;
    version = chunk->version;
    if (chunk->size < int32_t(SFicPlugInChunk::kHeaderSize))
        return LibraryError::kChunkNotSupported;
    return ParseData(chunk->Data(), std::size_t(chunk->size) - SFicPlugInChunk::kHeaderSize);
}

int32_t ChunkDataParser::ParseBytes(const uint8_t* bytes, std::size_t length)
{
    Reset();
    if (!bytes || length < SFicPlugInChunk::kHeaderSize)
        return LibraryError::kChunkNotSupported;
    SFicPlugInChunk header;
    std::memcpy(&header, bytes, sizeof header);
    version = header.version;
    if (header.size < int32_t(SFicPlugInChunk::kHeaderSize) || std::size_t(header.size) > length)
        return LibraryError::kChunkNotSupported;
    return ParseData(bytes + SFicPlugInChunk::kHeaderSize, std::size_t(header.size) - SFicPlugInChunk::kHeaderSize);
}

int32_t ChunkDataParser::ParseData(const uint8_t* data, std::size_t dataSize)
{
    static constexpr uint8_t kSignature[4] = {1, 1, 1, 1};
    if (dataSize < 5 || std::memcmp(data, kSignature, 4) != 0)
        return 0;
    // Saved because Reset on failure also clears the version read from the header.
    const int32_t keptVersion = version;
    std::size_t offset = 4;
    while (offset < dataSize) {
        // A name's zero is searched for in at most 255 bytes and never past the end of the data.
        const std::size_t limit = std::min<std::size_t>(dataSize - offset, 255);
        const void* zero = std::memchr(data + offset, 0, limit);
        const std::size_t length = zero ? std::size_t(static_cast<const uint8_t*>(zero) - (data + offset)) : limit;
        // A name field must be a known prefix and end inside the data.
        const char letter = length >= 2 ? char(data[offset]) : '\0';
        if (!zero || (letter != 'd' && letter != 'f' && letter != 'l' && letter != 's')) {
            Reset();
            version = keptVersion;
            return LibraryError::kChunkNotSupported;
        }
        std::string name(reinterpret_cast<const char*>(data + offset + 2), length - 2);
        // Skips the zero and pads to 4; a short is read from 2 bytes but occupies 4.
        offset = RoundUp4(offset + length + 1);
        const std::size_t width = letter == 'd' ? 8 : letter == 's' ? 2 : 4;
        if (offset > dataSize || dataSize - offset < width) {
            Reset();
            version = keptVersion;
            return LibraryError::kChunkNotSupported;
        }
        uint32_t type;
        switch (letter) {
        case 'd':
            type = kDouble;
            break;
        case 'f':
            type = kFloat;
            break;
        case 'l':
            type = kLong;
            break;
        default:
            type = kShort;
            break;
        }
        values.push_back(ReadBigEndian(data + offset, int(width)));
        offset += width == 8 ? 8 : 4;
        types.push_back(type);
        names.push_back(std::move(name));
    }
    return 0;
}

int32_t ChunkDataParser::Find(const std::string& name)
{
    const int32_t count = Count();
    // After a hit on the last entry, the search restarts from the front.
    if (cursor >= count - 1)
        cursor = -1;
    for (int32_t i = cursor + 1; i < count; ++i)
        if (names[size_t(i)] == name)
            return cursor = i;
    if (cursor < 0)
        return -1;
    // Wraps around to the entries up to and including the previous hit; with names a, b, c and
    // cursor 1, Find("a") checks c, then a.
    for (int32_t i = 0; i <= cursor; ++i)
        if (names[size_t(i)] == name)
            return cursor = i;
    return -1;
}

bool ChunkDataParser::GetDouble(const char* name, double* out)
{
    const int32_t i = Find(name ? name : "");
    if (i < 0 || (!types.empty() && types[size_t(i)] != kDouble))
        return false;
    const uint64_t bits = values[size_t(i)];
    // The bits are reinterpreted, not converted, just as AddDouble stored them.
    std::memcpy(out, &bits, sizeof bits);
    return true;
}

bool ChunkDataParser::GetLong(const char* name, int32_t* out)
{
    const int32_t i = Find(name ? name : "");
    if (i < 0 || (!types.empty() && types[size_t(i)] != kLong))
        return false;
    *out = int32_t(uint32_t(values[size_t(i)]));
    return true;
}

void ChunkDataParser::AddDouble(const char* name, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    names.emplace_back(name ? name : "");
    values.push_back(bits);
    types.push_back(kDouble);
}

void ChunkDataParser::AddLong(const char* name, int32_t value)
{
    names.emplace_back(name ? name : "");
    // Sign-extended to 64 bits; Serialize masks the value back to 32 bits.
    values.push_back(uint64_t(int64_t(value)));
    types.push_back(kLong);
}
