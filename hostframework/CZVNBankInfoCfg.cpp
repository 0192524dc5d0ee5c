/*
 * Expands ZVN_BANK_INFO_CFG_SETTINGS into CZVNBankInfoCfg's definitions through ZVN_CFG_DEFINE.
 */
#include "CZVNBankInfoCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNBankInfoCfg, ZVN_BANK_INFO_CFG_SETTINGS)
