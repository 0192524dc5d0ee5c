#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNEffectModuleCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_CHAIN_CONTENT_CFG_SETTINGS(X)                                                                              \
    X(std::string, Name, "Name", {}, zvncfg::keep)                                                                     \
    X(std::string, ApplicationId, "Application Id", {}, zvncfg::keep)                                                  \
    X(zvncfg::MapOf<CZVNEffectModuleCfg>, EffectModules, "Effect Module", {}, zvncfg::own)

/** The content of one chain ("Content NNN" of "Chain Contents"): its effect modules by effect number, stored under "Effect Module NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNChainContentCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNChainContentCfg, ZVN_CHAIN_CONTENT_CFG_SETTINGS)
};
