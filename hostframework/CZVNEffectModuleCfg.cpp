#include "CZVNEffectModuleCfg.h"

#include "CZVNAudioParameterCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNEffectModuleCfg, ZVN_EFFECT_MODULE_CFG_SETTINGS)
