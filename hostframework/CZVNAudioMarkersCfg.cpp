/*
 * Defines the audio markers configuration class by expanding ZVN_CFG_DEFINE over its settings.
 */
#include "CZVNAudioMarkersCfg.h"

#include "CZVNAudioMarkerCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNAudioMarkersCfg, ZVN_AUDIO_MARKERS_CFG_SETTINGS)
