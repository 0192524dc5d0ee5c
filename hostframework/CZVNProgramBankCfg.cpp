/*
 * Defines the program bank from its settings list, with the bank info and program types included.
 */
#include "CZVNProgramBankCfg.h"

#include "CZVNBankInfoCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNProgramBankCfg, ZVN_PROGRAM_BANK_CFG_SETTINGS)
