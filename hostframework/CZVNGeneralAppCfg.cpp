#include "CZVNGeneralAppCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNGeneralAppCfg, ZVN_GENERAL_APP_CFG_SETTINGS)
