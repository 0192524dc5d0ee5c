/*
 * Defines the audio parameter configuration class by expanding ZVN_CFG_DEFINE over its settings.
 */
#include "CZVNAudioParameterCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNAudioParameterCfg, ZVN_AUDIO_PARAMETER_CFG_SETTINGS)
