// Fuzz target: a settings chunk as a saved session would hand it over.
#include "ChunkDataParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChunkDataParser parser;
    const int32_t code = parser.ParseBytes(data, size);
    if (code != 0 && parser.Count() != 0)
        std::abort(); // a refused chunk must leave nothing to apply
    // What was read must serialize and read back to the same entries.
    std::vector<uint8_t> again(parser.GetChunkSize());
    auto* chunk = reinterpret_cast<SFicPlugInChunk*>(again.data());
    parser.Serialize(chunk);
    ChunkDataParser reader;
    if (parser.Count() > 0) {
        if (reader.ParseBytes(again.data(), again.size()) != 0)
            std::abort();
        for (int32_t i = 0; i < parser.Count(); ++i) {
            // Names with an embedded zero cannot survive the text form.
            if (std::memchr(parser.NameAt(i).data(), 0, parser.NameAt(i).size()))
                return 0;
        }
        if (reader.Count() != parser.Count())
            std::abort();
        for (int32_t i = 0; i < parser.Count(); ++i)
            if (reader.NameAt(i) != parser.NameAt(i) || reader.TypeAt(i) != parser.TypeAt(i))
                std::abort();
    }
    double d;
    int32_t l;
    parser.GetDouble("gain", &d);
    parser.GetLong("chan", &l);
    return 0;
}
