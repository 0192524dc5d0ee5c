#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_GENERAL_APP_CFG_SETTINGS(X)                                                                                \
    /* "Knob Mode": 0 circular, 2 linear. */                                                                           \
    X(int32_t, KnobMode, "Knob Mode", kZVNUnsetLong, 0)                                                                \
    X(ZVNTribool, StartProcessing, "Start Processing", boost::logic::indeterminate, false)                             \
    X(ZVNTribool, ReopenLastProgram, "Reopen Last Program", boost::logic::indeterminate, true)                         \
    X(int32_t, CurrentProgram, "Current Program", kZVNUnsetLong, zvncfg::keep)                                         \
    X(std::string, LastProgramBankPath, "Last Program Bank Path", {}, zvncfg::keep)                                    \
    X(std::string, ProgramBanksDirectory, "Program Banks Directory", {}, zvncfg::keep)                                 \
    X(std::string, AudioDirectory, "Audio Directory", {}, zvncfg::keep)

/** "General Preferences": start-up behaviour, knob mode and the last used folders.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNGeneralAppCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNGeneralAppCfg, ZVN_GENERAL_APP_CFG_SETTINGS)
};
