#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNChainContentCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_CHAIN_CONTENTS_CFG_SETTINGS(X) X(zvncfg::MapOf<CZVNChainContentCfg>, ChainContent, "Chain Content", {}, {})

/** "Chain Contents": chain contents by content number, stored under "Chain Content NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNChainContentsCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNChainContentsCfg, ZVN_CHAIN_CONTENTS_CFG_SETTINGS)
};
