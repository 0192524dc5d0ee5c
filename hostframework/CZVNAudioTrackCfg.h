#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioMarkersCfg;

/** One audio file: names, format and sample format in libsndfile's words, tags, timing, channel volumes and markers. */
class CZVNAudioTrackCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNAudioTrackCfg();
    CZVNAudioTrackCfg(const CZVNAudioTrackCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNAudioTrackCfg& operator=(const CZVNAudioTrackCfg& other);
    ~CZVNAudioTrackCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Name" */
    ZVN_CFG_SETTING(std::string, Name, {})
    /** "Path" */
    ZVN_CFG_SETTING(std::string, Path, {})
    /** "Disabled" */
    ZVN_CFG_SETTING(ZVNTribool, Disabled, boost::logic::indeterminate)
    /** "Format" */
    ZVN_CFG_SETTING(std::string, Format, {})
    /** "SubFormat" */
    ZVN_CFG_SETTING(std::string, SubFormat, {})
    /** "Artist" */
    ZVN_CFG_SETTING(std::string, Artist, {})
    /** "Album" */
    ZVN_CFG_SETTING(std::string, Album, {})
    /** "Genre" */
    ZVN_CFG_SETTING(std::string, Genre, {})
    /** "Year" */
    ZVN_CFG_SETTING(int32_t, Year, kZVNUnsetLong)
    /** "Duration" in seconds. */
    ZVN_CFG_SETTING(double, Duration, kZVNUnsetDouble)
    /** "Loop Begin" in seconds. */
    ZVN_CFG_SETTING(double, LoopBegin, kZVNUnsetDouble)
    /** "Loop End" in seconds. */
    ZVN_CFG_SETTING(double, LoopEnd, kZVNUnsetDouble)
    /** "Sample Rate" in Hz. */
    ZVN_CFG_SETTING(int32_t, SampleRate, kZVNUnsetLong)
    /** "Channels" */
    ZVN_CFG_SETTING(int32_t, Channels, kZVNUnsetLong)
    /** "Samples": frames. */
    ZVN_CFG_SETTING(int32_t, Samples, kZVNUnsetLong)
    /** "Bit Rate" in kbit/s. */
    ZVN_CFG_SETTING(int32_t, BitRate, kZVNUnsetLong)
    /** "Bit Depth" */
    ZVN_CFG_SETTING(int32_t, BitDepth, kZVNUnsetLong)
    /** "File Size" */
    ZVN_CFG_SETTING(int32_t, FileSize, kZVNUnsetLong)
    /** "Channels Volume": one volume per channel. */
    ZVN_CFG_SETTING(std::vector<double>, ChannelsVolume, {})
    /** "Persistent ID" */
    ZVN_CFG_SETTING(int32_t, PersistentID, kZVNUnsetLong)
    /** "Notes" */
    ZVN_CFG_SETTING(std::string, Notes, {})
    /** "Markers" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNAudioMarkersCfg>, Markers, {})
};
