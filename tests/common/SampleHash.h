#pragma once
// Fingerprints of sample streams, for tests that pin a signal path's output
// bit for bit, and a noise source that every platform reproduces exactly.
#include <cstdint>
#include <cstring>
#include <vector>

namespace kgtest {

/** FNV-1a over the bit patterns of the samples, continued from `hash`. */
inline uint64_t HashSamples(const float* samples, size_t count, uint64_t hash = 0xcbf29ce484222325ull)
{
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, samples + i, sizeof bits);
        for (int b = 0; b < 4; ++b) {
            hash ^= (bits >> (8 * b)) & 0xFFu;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

/** Noise in [-0.5, 0.5) from a linear congruential generator: integer
 *  arithmetic only, so the same samples everywhere. */
inline std::vector<float> IntegerNoise(size_t count, uint32_t seed = 12345u)
{
    std::vector<float> x(count);
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 24);
    }
    return x;
}

} // namespace kgtest
