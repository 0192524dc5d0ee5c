#pragma once
#include "SFicPlugInChunk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/** A typed name/value list with a big-endian serial form: the signature
 *  01 01 01 01, then per entry a type prefix ("d_", "l_", "f_", "s_"), the
 *  name and a zero, zero padding to a multiple of 4, and the value (8 bytes
 *  for "d_", 4 for the others; "s_" is 2 bytes and 2 zero bytes).
 *  [main thread] */
class ChunkDataParser {
public:
    enum EntryType : uint32_t { kFloat = 1, kLong = 2, kDouble = 3, kShort = 4 };

    ChunkDataParser() = default;
    virtual ~ChunkDataParser() = default;

    void Reset();
    /** Bytes of the data (4 with no entries). */
    uint32_t GetDataSize() const;
    /** Data plus the 56-byte header. */
    uint32_t GetChunkSize() const { return GetDataSize() + uint32_t(SFicPlugInChunk::kHeaderSize); }
    /** Writes the total size and the data; the chunk has room for
     *  GetChunkSize() bytes. */
    void Serialize(SFicPlugInChunk* chunk) const;
    /** Reads a chunk whose buffer holds `chunk->size` bytes. Data that does
     *  not start with the signature, or of fewer than 5 bytes, gives no
     *  entries and 0. A size below the header, a truncated entry or an
     *  unknown type letter gives -7157 and no entries; nothing is read past
     *  the data. */
    int32_t Parse(const SFicPlugInChunk* chunk);
    /** The same over a buffer of `length` bytes that holds the chunk; a size
     *  word beyond the buffer gives -7157. */
    int32_t ParseBytes(const uint8_t* bytes, std::size_t length);

    /** Index of the entry with exactly that name, or -1; resumes after the
     *  previous hit, so entries read in written order cost one compare. */
    int32_t Find(const std::string& name);
    /** The value of a double / long entry; false when missing or of another type. */
    bool GetDouble(const char* name, double* out);
    bool GetLong(const char* name, int32_t* out);
    void AddDouble(const char* name, double value);
    void AddLong(const char* name, int32_t value);

    int32_t Count() const noexcept { return int32_t(names.size()); }
    int32_t Version() const noexcept { return version; }
    const std::string& NameAt(int32_t index) const { return names.at(size_t(index)); }
    uint32_t TypeAt(int32_t index) const { return types.at(size_t(index)); }
    uint64_t ValueAt(int32_t index) const { return values.at(size_t(index)); }

private:
    int32_t ParseData(const uint8_t* data, std::size_t dataSize);

    int32_t cursor = -1;
    int32_t version = -1;
    std::vector<std::string> names;
    std::vector<uint64_t> values;
    std::vector<uint32_t> types;
};
