/*
 * Publish copies the audio properties into atomics and stores unset values as INT64_MIN. Each
 * reader returns the stored value only while the record is attached and the value is known;
 * otherwise it returns the caller's fallback.
 */
#include "ZVNHostAudioInfo.h"

#include <cmath>

#include "CZVNAudioPropertiesCfg.h"
#include "ZVNTypes.h"

namespace {

int64_t Known(int32_t value)
{
    // The framework's unset long becomes INT64_MIN, which no int32 value can collide with.
    return value == kZVNUnsetLong ? INT64_MIN : int64_t(value);
}

int64_t Answer(bool attached, int64_t value, int64_t fallback)
{
    return attached && value != INT64_MIN ? value : fallback;
}

} // namespace

void ZVNHostAudioInfo::Publish(const CZVNAudioPropertiesCfg& properties)
{
    const double rate = properties.GetSampleRate();
    // A rate is answered truncated to an integer; one that no integer holds is unknown.
    const bool rateKnown = std::isfinite(rate) && rate >= 0.0 && rate < 1e12;
    // For example, 44100.7 Hz is stored as 44100, while NaN, a negative rate or 1e12 and above is
    // stored as unknown.
    sampleRate_.store(rateKnown ? int64_t(rate) : kUnknown);
    bufferSize_.store(Known(properties.GetBufferSize()));
    inputLatency_.store(Known(properties.GetInputLatency()));
    outputLatency_.store(Known(properties.GetOutputLatency()));
    // Setting attached_ last means a Publish after Detach makes the stored values answerable
    // again.
    attached_.store(true);
}

void ZVNHostAudioInfo::Detach()
{
    attached_.store(false);
}

int64_t ZVNHostAudioInfo::SampleRate(int64_t fallback) const noexcept
{
    return Answer(attached_.load(), sampleRate_.load(), fallback);
}

int32_t ZVNHostAudioInfo::BufferSize(int32_t fallback) const noexcept
{
    return int32_t(Answer(attached_.load(), bufferSize_.load(), fallback));
}

int32_t ZVNHostAudioInfo::InputLatency(int32_t fallback) const noexcept
{
    return int32_t(Answer(attached_.load(), inputLatency_.load(), fallback));
}

int32_t ZVNHostAudioInfo::OutputLatency(int32_t fallback) const noexcept
{
    return int32_t(Answer(attached_.load(), outputLatency_.load(), fallback));
}
