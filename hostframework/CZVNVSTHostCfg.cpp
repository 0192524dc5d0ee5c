/*
 * Defines the VST host configuration, including both list item types its settings hold.
 */
#include "CZVNVSTHostCfg.h"

#include "CZVNVSTFailedItemCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNVSTHostCfg, ZVN_VST_HOST_CFG_SETTINGS)
