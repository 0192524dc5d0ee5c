/*
 * Defines the tracking tool configuration, whose two settings are both unstored, through
 * ZVN_CFG_DEFINE.
 */
#include "CZVNTrackingToolCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNTrackingToolCfg, ZVN_TRACKING_TOOL_CFG_SETTINGS)
