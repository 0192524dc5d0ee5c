#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNPreferencesCfg;
class CZVNProgramBankCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_APPLICATION_CFG_SETTINGS(X)                                                                                \
    X(std::shared_ptr<CZVNPreferencesCfg>, Preferences, "Preferences", zvncfg::own, zvncfg::own)                       \
    X(std::shared_ptr<CZVNProgramBankCfg>, ProgramBank, "Program Bank", zvncfg::own, zvncfg::own)

/** Root of the configuration tree: the preferences and the program bank. Key address "<dict></dict>".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNApplicationCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNApplicationCfg, ZVN_APPLICATION_CFG_SETTINGS)
};
