/*
 * Defines the offline processor configuration from its settings list through ZVN_CFG_DEFINE.
 */
#include "CZVNOfflineProcessorCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNOfflineProcessorCfg, ZVN_OFFLINE_PROCESSOR_CFG_SETTINGS)
