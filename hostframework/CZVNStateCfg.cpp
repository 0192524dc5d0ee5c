/*
 * Defines the application state configuration from its one-entry settings list.
 */
#include "CZVNStateCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNStateCfg, ZVN_STATE_CFG_SETTINGS)
