/*
 * Defines the root application configuration by expanding ZVN_CFG_DEFINE over its settings.
 */
#include "CZVNApplicationCfg.h"

#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNApplicationCfg, ZVN_APPLICATION_CFG_SETTINGS)
