/*
 * Defines the preferences from their settings list, including each sub-configuration's header
 * since every owned entry needs its complete type.
 */
#include "CZVNPreferencesCfg.h"

#include "CZVNASIOCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNNetworkCfg.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNStateCfg.h"
#include "CZVNTrackingToolCfg.h"
#include "CZVNVSTHostCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNPreferencesCfg, ZVN_PREFERENCES_CFG_SETTINGS)
