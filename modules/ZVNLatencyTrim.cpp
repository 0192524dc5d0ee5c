#include "ZVNLatencyTrim.h"

#include "CZVNAudioBus.h"

#include <algorithm>

ZVNLatencyTrim::Range ZVNLatencyTrim::Take(int64_t processed, int64_t input) noexcept
{
    // Silence after the input is the tail's start: what the program made of
    // it belongs to the output as much as the delayed input does.
    taken_ += input;
    Range range;
    range.first = std::min(toDrop_, processed);
    toDrop_ -= range.first;
    range.count = std::max<int64_t>(0, std::min(processed - range.first, Owed()));
    kept_ += range.count;
    return range;
}

void ZVNLatencyTrim::Apply(CZVNAudioBus<float>& bus, const Range& range) noexcept
{
    if (range.first > 0)
        for (int32_t c = 0; c < bus.GetChannelCount(); ++c) {
            float* samples = bus.GetBuffer(uint32_t(c))->GetSamples();
            std::copy_n(samples + range.first, range.count, samples);
        }
    bus.SetFrameCount(int32_t(range.count));
}
