/*
 * Expands ZVN_CHAIN_CONTENT_CFG_SETTINGS into CZVNChainContentCfg's definitions through
 * ZVN_CFG_DEFINE.
 */
#include "CZVNChainContentCfg.h"

#include "CZVNEffectModuleCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNChainContentCfg, ZVN_CHAIN_CONTENT_CFG_SETTINGS)
