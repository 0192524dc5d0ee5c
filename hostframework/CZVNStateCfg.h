#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_STATE_CFG_SETTINGS(X) X(std::vector<char>, State, "State", {}, {})

/** "Application Specific State": an opaque block that the application state module fills and reads.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNStateCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNStateCfg, ZVN_STATE_CFG_SETTINGS)
};
