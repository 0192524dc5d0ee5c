/*
 * Defines the network configuration's members from ZVN_NETWORK_CFG_SETTINGS through
 * ZVN_CFG_DEFINE.
 */
#include "CZVNNetworkCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNNetworkCfg, ZVN_NETWORK_CFG_SETTINGS)
