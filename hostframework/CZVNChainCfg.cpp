/*
 * Expands ZVN_CHAIN_CFG_SETTINGS into CZVNChainCfg's definitions through ZVN_CFG_DEFINE.
 */
#include "CZVNChainCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNChainCfg, ZVN_CHAIN_CFG_SETTINGS)
