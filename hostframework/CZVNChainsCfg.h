#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNChainCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_CHAINS_CFG_SETTINGS(X) X(zvncfg::MapOf<CZVNChainCfg>, ChainConfig, "Chain Config", {}, {})

/** "Chain Configs": chains by chain number, stored under "Chain Config NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNChainsCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNChainsCfg, ZVN_CHAINS_CFG_SETTINGS)
};
