#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_AUDIO_PROPERTIES_CFG_SETTINGS(X)                                                                           \
    /* "Sample Rate" in Hz. */                                                                                         \
    X(double, SampleRate, "Sample Rate", kZVNUnsetDouble, 44100.0)                                                     \
    /* "Buffer Size": frames per block. */                                                                             \
    X(int32_t, BufferSize, "Buffer Size", kZVNUnsetLong, 512)                                                          \
    /* "Sample Size": 0 for 32-bit samples. */                                                                         \
    X(int32_t, SampleSize, "Sample Size", kZVNUnsetLong, 0)                                                            \
    /* "Input Latency" in frames. */                                                                                   \
    X(int32_t, InputLatency, "Input Latency", kZVNUnsetLong, zvncfg::keep)                                             \
    /* "Output Latency" in frames. */                                                                                  \
    X(int32_t, OutputLatency, "Output Latency", kZVNUnsetLong, zvncfg::keep)                                           \
    X(std::string, SampleFormat, "Sample Format", zvncfg::keep, zvncfg::keep)                                          \
    /* "Input Channels": channel names by channel number. */                                                           \
    X(ZVNTextMap, InputChannels, "Input Channels", {}, zvncfg::keep)                                                   \
    /* "Output Channels": channel names by channel number. */                                                          \
    X(ZVNTextMap, OutputChannels, "Output Channels", {}, zvncfg::keep)                                                 \
    /* "Supported Sample Rates" in Hz. */                                                                              \
    X(std::vector<int32_t>, SupportedSampleRates, "Supported Sample Rates", {}, zvncfg::keep)                          \
    /* "Preview Channels": the channels the preview plays on. */                                                       \
    X(std::vector<int32_t>, PreviewChannels, "Preview Channels", {}, (std::vector<int32_t>{0, 1}))

/** The audio driver's current properties. Handed by value to the processing units, which size their buses from them.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h); each
 *  processing unit takes its own copy (by value) and builds its buses from it; no audio callback reads one. */
class CZVNAudioPropertiesCfg : public IZVNConfiguration {
    ZVN_CFG_MEMBERS(CZVNAudioPropertiesCfg, ZVN_AUDIO_PROPERTIES_CFG_SETTINGS)

    /** Copies all ten settings into an object with a new, empty dictionary and no declared keys: the copy carries the values and cannot be serialised. */
    CZVNAudioPropertiesCfg(const CZVNAudioPropertiesCfg& other);

    /** Equal when every one of the ten settings is equal (two unset rates are
     *  equal); the lists compare in order. */
    bool operator==(const CZVNAudioPropertiesCfg& other) const;
    /** The negation of operator==. */
    bool operator!=(const CZVNAudioPropertiesCfg& other) const { return !(*this == other); }
};
