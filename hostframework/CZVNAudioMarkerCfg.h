#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_AUDIO_MARKER_CFG_SETTINGS(X)                                                                               \
    X(std::string, Name, "Name", {}, zvncfg::keep)                                                                     \
    /* "Time" in seconds. */                                                                                           \
    X(double, Time, "Time", kZVNUnsetDouble, 0.0)

/** One named marker of an audio track.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNAudioMarkerCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNAudioMarkerCfg, ZVN_AUDIO_MARKER_CFG_SETTINGS)
};
