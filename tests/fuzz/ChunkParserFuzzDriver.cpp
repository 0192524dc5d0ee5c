// Runs the chunk-parser fuzz target without libFuzzer: valid chunks, their
// mutations (flipped, cut, grown, resized) and seeded random bytes, a fixed
// number of rounds so that every run checks the same inputs.
#include "ChunkDataParser.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> ValidChunk(std::mt19937& rng)
{
    ChunkDataParser parser;
    const int entries = int(rng() % 6);
    for (int i = 0; i < entries; ++i) {
        char name[8] = {};
        const int length = 1 + int(rng() % 6);
        for (int k = 0; k < length; ++k)
            name[k] = char('a' + rng() % 26);
        if (rng() % 2)
            parser.AddDouble(name, double(int32_t(rng())) / 1000.0);
        else
            parser.AddLong(name, int32_t(rng()));
    }
    std::vector<uint8_t> bytes(parser.GetChunkSize());
    parser.Serialize(reinterpret_cast<SFicPlugInChunk*>(bytes.data()));
    return bytes;
}

void Mutate(std::vector<uint8_t>& bytes, std::mt19937& rng)
{
    switch (rng() % 5) {
    case 0:
        if (!bytes.empty())
            bytes[rng() % bytes.size()] ^= uint8_t(1u << (rng() % 8));
        break;
    case 1:
        bytes.resize(rng() % (bytes.size() + 1));
        break;
    case 2:
        bytes.push_back(uint8_t(rng()));
        break;
    case 3:
        if (bytes.size() >= 4) {
            const int32_t size = int32_t(rng() % 512) - 64;
            std::memcpy(bytes.data(), &size, 4);
        }
        break;
    default:
        if (bytes.size() > 60) {
            static const char letters[] = "dflsx_\0";
            bytes[56 + rng() % (bytes.size() - 56)] = uint8_t(letters[rng() % 7]);
        }
        break;
    }
}

} // namespace

int main()
{
    std::mt19937 rng(20240607u);
    constexpr int kRounds = 300000;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<uint8_t> bytes;
        if (round % 10 == 0) {
            bytes.resize(rng() % 300);
            for (auto& b : bytes)
                b = uint8_t(rng());
        } else {
            bytes = ValidChunk(rng);
            const int mutations = int(rng() % 4);
            for (int m = 0; m < mutations; ++m)
                Mutate(bytes, rng);
        }
        // Exactly the bytes given, so that a read past the end is visible to
        // the sanitizers.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        exact.shrink_to_fit();
        LLVMFuzzerTestOneInput(exact.data(), exact.size());
    }
    std::printf("%d chunks parsed\n", kRounds);
    return 0;
}
