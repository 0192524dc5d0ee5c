/*
 * Defines the failed plug-in file record from its settings list through ZVN_CFG_DEFINE.
 */
#include "CZVNVSTFailedItemCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNVSTFailedItemCfg, ZVN_VST_FAILED_ITEM_CFG_SETTINGS)
