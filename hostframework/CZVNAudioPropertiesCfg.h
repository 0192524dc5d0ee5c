#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** The audio driver's current properties. Handed by value to the processing units, which size their buses from them. */
class CZVNAudioPropertiesCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNAudioPropertiesCfg();
    /** Copies all ten settings into an object with a new, empty dictionary and no declared keys: the copy carries the values and cannot be serialised. */
    CZVNAudioPropertiesCfg(const CZVNAudioPropertiesCfg& other);
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNAudioPropertiesCfg& operator=(const CZVNAudioPropertiesCfg& other);
    ~CZVNAudioPropertiesCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** Equal when every one of the ten settings is equal (two unset rates are
     *  equal); the lists compare in order. */
    bool operator==(const CZVNAudioPropertiesCfg& other) const;
    /** The negation of operator==. */
    bool operator!=(const CZVNAudioPropertiesCfg& other) const { return !(*this == other); }

    /** "Sample Rate" in Hz. */
    ZVN_CFG_SETTING(double, SampleRate, kZVNUnsetDouble)
    /** "Buffer Size": frames per block. */
    ZVN_CFG_SETTING(int32_t, BufferSize, kZVNUnsetLong)
    /** "Sample Size": 0 for 32-bit samples. */
    ZVN_CFG_SETTING(int32_t, SampleSize, kZVNUnsetLong)
    /** "Input Latency" in frames. */
    ZVN_CFG_SETTING(int32_t, InputLatency, kZVNUnsetLong)
    /** "Output Latency" in frames. */
    ZVN_CFG_SETTING(int32_t, OutputLatency, kZVNUnsetLong)
    /** "Sample Format"; Clear keeps it. */
    ZVN_CFG_SETTING(std::string, SampleFormat, {})
    /** "Input Channels": channel names by channel number. */
    ZVN_CFG_SETTING(ZVNTextMap, InputChannels, {})
    /** "Output Channels": channel names by channel number. */
    ZVN_CFG_SETTING(ZVNTextMap, OutputChannels, {})
    /** "Supported Sample Rates" in Hz. */
    ZVN_CFG_SETTING(std::vector<int32_t>, SupportedSampleRates, {})
    /** "Preview Channels": the channels the preview plays on. */
    ZVN_CFG_SETTING(std::vector<int32_t>, PreviewChannels, {})
};
