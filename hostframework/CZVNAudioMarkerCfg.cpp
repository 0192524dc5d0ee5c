/*
 * Defines the audio marker configuration class by expanding ZVN_CFG_DEFINE over its settings.
 */
#include "CZVNAudioMarkerCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNAudioMarkerCfg, ZVN_AUDIO_MARKER_CFG_SETTINGS)
