#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNPreferencesCfg;
class CZVNProgramBankCfg;

/** Root of the configuration tree: the preferences and the program bank. Key address "<dict></dict>". */
class CZVNApplicationCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNApplicationCfg();
    CZVNApplicationCfg(const CZVNApplicationCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNApplicationCfg& operator=(const CZVNApplicationCfg& other);
    ~CZVNApplicationCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Preferences" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNPreferencesCfg>, Preferences, {})
    /** "Program Bank" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNProgramBankCfg>, ProgramBank, {})
};
