/*
 * Zeroes non-finite samples in place. Unless the libsndfile subtype is float or double, it also
 * clamps the rest to [-1, 1], counting each change.
 */
#include "ZVNSampleGuard.h"

#include <sndfile.h>

#include <cmath>

int64_t ZeroNonFiniteSamples(float* samples, size_t count) noexcept
{
    int64_t replaced = 0;
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(samples[i])) {
            samples[i] = 0.0f;
            ++replaced;
        }
    return replaced;
}

bool SoundFormatStoresFloats(int32_t format) noexcept
{
    // SF_FORMAT_SUBMASK keeps only the sample encoding, dropping the container bits.
    const int32_t subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
}

ZVNSampleCounts GuardSamplesForFormat(float* samples, size_t count, int32_t format) noexcept
{
    ZVNSampleCounts counts;
    counts.nonFinite = ZeroNonFiniteSamples(samples, count);
    // Zeroing runs first, so the clamp sees only finite values. Float files keep values beyond
    // full scale.
    if (SoundFormatStoresFloats(format))
        return counts;
    for (size_t i = 0; i < count; ++i) {
        if (samples[i] > 1.0f) {
            samples[i] = 1.0f;
            ++counts.clipped;
        } else if (samples[i] < -1.0f) {
            samples[i] = -1.0f;
            ++counts.clipped;
        }
    }
    return counts;
}
