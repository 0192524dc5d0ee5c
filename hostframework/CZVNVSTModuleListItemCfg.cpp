/*
 * Defines one found plug-in's record from its settings list through ZVN_CFG_DEFINE.
 */
#include "CZVNVSTModuleListItemCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNVSTModuleListItemCfg, ZVN_VST_MODULE_LIST_ITEM_CFG_SETTINGS)
