#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** "General Preferences": start-up behaviour, knob mode and the last used folders. */
class CZVNGeneralAppCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNGeneralAppCfg();
    CZVNGeneralAppCfg(const CZVNGeneralAppCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNGeneralAppCfg& operator=(const CZVNGeneralAppCfg& other);
    ~CZVNGeneralAppCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Knob Mode": 0 circular, 2 linear. */
    ZVN_CFG_SETTING(int32_t, KnobMode, kZVNUnsetLong)
    /** "Start Processing" */
    ZVN_CFG_SETTING(ZVNTribool, StartProcessing, boost::logic::indeterminate)
    /** "Reopen Last Program" */
    ZVN_CFG_SETTING(ZVNTribool, ReopenLastProgram, boost::logic::indeterminate)
    /** "Current Program" */
    ZVN_CFG_SETTING(int32_t, CurrentProgram, kZVNUnsetLong)
    /** "Last Program Bank Path" */
    ZVN_CFG_SETTING(std::string, LastProgramBankPath, {})
    /** "Program Banks Directory" */
    ZVN_CFG_SETTING(std::string, ProgramBanksDirectory, {})
    /** "Audio Directory" */
    ZVN_CFG_SETTING(std::string, AudioDirectory, {})
};
