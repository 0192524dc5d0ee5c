/*
 * Expands ZVN_CHAINS_CFG_SETTINGS into CZVNChainsCfg's definitions through ZVN_CFG_DEFINE.
 */
#include "CZVNChainsCfg.h"

#include "CZVNChainCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNChainsCfg, ZVN_CHAINS_CFG_SETTINGS)
