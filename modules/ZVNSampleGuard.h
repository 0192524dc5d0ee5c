#pragma once
// What the offline path does to samples that a file cannot hold as they are:
// values that are not numbers (NaN, infinities) become silence wherever a
// sound file is read or written, and a file of integer samples gets its
// values clipped to full scale instead of wrapped around. Nothing is
// allocated; any thread.
#include <cstddef>
#include <cstdint>

/** How many samples a guard changed. */
struct ZVNSampleCounts {
    /** NaN or infinite samples replaced by 0. */
    int64_t nonFinite = 0;
    /** Samples beyond full scale (magnitude above 1) clipped to it. */
    int64_t clipped = 0;

    ZVNSampleCounts& operator+=(const ZVNSampleCounts& other) noexcept
    {
        nonFinite += other.nonFinite;
        clipped += other.clipped;
        return *this;
    }
};

/** Replaces every sample that is not finite by 0; answers how many. */
int64_t ZeroNonFiniteSamples(float* samples, size_t count) noexcept;
/** True for libsndfile formats that store floating-point samples, which keep
 *  values beyond full scale; every other format stores integers or a codec
 *  of them. */
bool SoundFormatStoresFloats(int32_t format) noexcept;
/** Makes `count` samples fit a file of `format`: not finite -> 0, and for a
 *  format of integers, beyond full scale -> full scale. */
ZVNSampleCounts GuardSamplesForFormat(float* samples, size_t count, int32_t format) noexcept;
