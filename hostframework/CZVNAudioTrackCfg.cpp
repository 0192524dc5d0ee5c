#include "CZVNAudioTrackCfg.h"

#include "CZVNAudioMarkersCfg.h"
#include "ZVNConfigCopy.h"

#include <algorithm>

namespace {

// One volume per channel, replacing what was there (defaulting twice must not
// double the list).
std::vector<double> ChannelVolumes(int32_t channels)
{
    return std::vector<double>(size_t(std::max(channels, int32_t(0))), 0.0);
}

} // namespace

ZVN_CFG_DEFINE(CZVNAudioTrackCfg, ZVN_AUDIO_TRACK_CFG_SETTINGS)
