#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioMarkerCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_AUDIO_MARKERS_CFG_SETTINGS(X) X(zvncfg::MapOf<CZVNAudioMarkerCfg>, Markers, "Marker", {}, {})

/** "Markers" of an audio track: markers by number, stored under "Marker NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNAudioMarkersCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNAudioMarkersCfg, ZVN_AUDIO_MARKERS_CFG_SETTINGS)
};
