/*
 * Expands ZVN_CHAIN_CONTENTS_CFG_SETTINGS into CZVNChainContentsCfg's definitions through
 * ZVN_CFG_DEFINE.
 */
#include "CZVNChainContentsCfg.h"

#include "CZVNChainContentCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNChainContentsCfg, ZVN_CHAIN_CONTENTS_CFG_SETTINGS)
