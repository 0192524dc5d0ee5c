#pragma once
#include <atomic>
#include <cstdint>

class CZVNAudioPropertiesCfg;

/** The plug-in host module's audio properties as the VST 2 host callback
 *  reads them. The host module publishes every change here; a wrapper keeps
 *  a shared pointer from the moment it finds the host module, so a plug-in
 *  asking from any thread (its audio thread included) reads them without a
 *  lock and without walking the broker's registrations. When the host
 *  module goes away it detaches the record, and the callback answers its
 *  constants again, as a fresh lookup would.
 *
 *  Threads: Publish and Detach [main thread]; the readers any thread. */
class ZVNHostAudioInfo {
public:
    /** Takes the rate, buffer size and latencies; unset values (the
     *  framework's unset long, an unset or non-finite rate) are kept as
     *  "not known" and answered with the callback's constants. */
    void Publish(const CZVNAudioPropertiesCfg& properties);
    /** The host module is gone: nothing is known any more. */
    void Detach();

    /** Sample rate in Hz truncated to an integer, or `fallback`. */
    int64_t SampleRate(int64_t fallback) const noexcept;
    int32_t BufferSize(int32_t fallback) const noexcept;
    int32_t InputLatency(int32_t fallback) const noexcept;
    int32_t OutputLatency(int32_t fallback) const noexcept;

private:
    static constexpr int64_t kUnknown = INT64_MIN;
    std::atomic<bool> attached_{true};
    std::atomic<int64_t> sampleRate_{kUnknown};
    std::atomic<int64_t> bufferSize_{kUnknown};
    std::atomic<int64_t> inputLatency_{kUnknown};
    std::atomic<int64_t> outputLatency_{kUnknown};
};
