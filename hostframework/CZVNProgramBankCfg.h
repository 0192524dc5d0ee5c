#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNBankInfoCfg;
class CZVNProgramCfg;

/** The program bank (key address "<dict><key>Program Bank</key></dict>"): bank information and programs by number, stored under "Program NNN". */
class CZVNProgramBankCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNProgramBankCfg();
    CZVNProgramBankCfg(const CZVNProgramBankCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNProgramBankCfg& operator=(const CZVNProgramBankCfg& other);
    ~CZVNProgramBankCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Bank Info" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNBankInfoCfg>, BankInfo, {})
    /** "Program" */
    ZVN_CFG_SETTING(ZVNObjectMap, Programs, {})
};
