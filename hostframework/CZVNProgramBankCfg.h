#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNBankInfoCfg;
class CZVNProgramCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_PROGRAM_BANK_CFG_SETTINGS(X)                                                                               \
    X(std::shared_ptr<CZVNBankInfoCfg>, BankInfo, "Bank Info", zvncfg::own, zvncfg::own)                               \
    X(zvncfg::MapOf<CZVNProgramCfg>, Programs, "Program", {}, zvncfg::keep)

/** The program bank (key address "<dict><key>Program Bank</key></dict>"): bank information and programs by number, stored under "Program NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNProgramBankCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNProgramBankCfg, ZVN_PROGRAM_BANK_CFG_SETTINGS)
};
