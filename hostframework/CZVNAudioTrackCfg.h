#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioMarkersCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_AUDIO_TRACK_CFG_SETTINGS(X)                                                                                \
    X(std::string, Name, "Name", {}, {})                                                                               \
    X(std::string, Path, "Path", {}, {})                                                                               \
    X(ZVNTribool, Disabled, "Disabled", boost::logic::indeterminate, false)                                            \
    X(std::string, Format, "Format", {}, "WAV (Microsoft)")                                                            \
    X(std::string, SubFormat, "SubFormat", {}, "Signed 16 bit PCM")                                                    \
    X(std::string, Artist, "Artist", {}, {})                                                                           \
    X(std::string, Album, "Album", {}, {})                                                                             \
    X(std::string, Genre, "Genre", {}, {})                                                                             \
    X(int32_t, Year, "Year", kZVNUnsetLong, 2011)                                                                      \
    /* "Duration" in seconds. */                                                                                       \
    X(double, Duration, "Duration", kZVNUnsetDouble, 0.0)                                                              \
    /* "Loop Begin" in seconds. */                                                                                     \
    X(double, LoopBegin, "Loop Begin", kZVNUnsetDouble, 0.0)                                                           \
    /* "Loop End" in seconds. */                                                                                       \
    X(double, LoopEnd, "Loop End", kZVNUnsetDouble, Duration_)                                                         \
    /* "Sample Rate" in Hz. */                                                                                         \
    X(int32_t, SampleRate, "Sample Rate", kZVNUnsetLong, 44100)                                                        \
    X(int32_t, Channels, "Channels", kZVNUnsetLong, 2)                                                                 \
    /* "Bit Rate" in kbit/s. */                                                                                        \
    X(int32_t, BitRate, "Bit Rate", kZVNUnsetLong, 1411)                                                               \
    X(int32_t, BitDepth, "Bit Depth", kZVNUnsetLong, 16)                                                               \
    X(int32_t, FileSize, "File Size", kZVNUnsetLong, 0)                                                                \
    /* "Samples": frames. */                                                                                           \
    X(int32_t, Samples, "Samples", kZVNUnsetLong, 0)                                                                   \
    /* "Channels Volume": one volume per channel. */                                                                   \
    X(std::vector<double>, ChannelsVolume, "Channels Volume", {}, ChannelVolumes(Channels_))                           \
    X(int32_t, PersistentID, "Persistent ID", kZVNUnsetLong, 0)                                                        \
    X(std::string, Notes, "Notes", {}, {})                                                                             \
    X(std::shared_ptr<CZVNAudioMarkersCfg>, Markers, "Markers", zvncfg::own, zvncfg::own)

/** One audio file: names, format and sample format in libsndfile's words, tags, timing, channel volumes and markers.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h); a track
 *  being rendered belongs to the offline processor's worker until the rendering ends. */
class CZVNAudioTrackCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNAudioTrackCfg, ZVN_AUDIO_TRACK_CFG_SETTINGS)
};
