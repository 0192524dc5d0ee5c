#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_CHAIN_CFG_SETTINGS(X)                                                                                      \
    X(std::string, ChainName, "Chain Name", zvncfg::keep, zvncfg::keep)                                                \
    /* "Chain Type": "Input", "Group" or "Output". */                                                                  \
    X(std::string, ChainType, "Chain Type", zvncfg::keep, zvncfg::keep)                                                \
    /* "Content ID": the number of the chain's content. */                                                             \
    X(int32_t, ContentID, "Content ID", kZVNUnsetLong, 0)                                                              \
    X(ZVNTribool, Solo, "Solo", boost::logic::indeterminate, false)                                                    \
    X(ZVNTribool, Mute, "Mute", boost::logic::indeterminate, false)                                                    \
    X(ZVNTribool, Link, "Link", boost::logic::indeterminate, false)                                                    \
    X(ZVNTribool, MetersEnabled, "Meters Enabled", boost::logic::indeterminate, true)                                  \
    X(double, Pan, "Pan", kZVNUnsetDouble, 0.0)                                                                        \
    /* "Input Channels Setup": driver channel numbers, -1 none. */                                                     \
    X(std::vector<int32_t>, InputChannelsSetup, "Input Channels Setup", {}, {})                                        \
    /* "Output Channels Setup": driver channel numbers, -1 none. */                                                    \
    X(std::vector<int32_t>, OutputChannelsSetup, "Output Channels Setup", {}, {})                                      \
    /* "Input Levels": gains. */                                                                                       \
    X(std::vector<float>, InputLevels, "Input Levels", {}, {})                                                         \
    /* "Output Levels": gains. */                                                                                      \
    X(std::vector<float>, OutputLevels, "Output Levels", {}, {})                                                       \
    X(std::vector<std::string>, ChannelNames, "Channel Names", {}, {})                                                 \
    X(std::vector<ZVNTribool>, ChannelsMute, "Channels Mute", {}, {})

/** One chain of a program ("Config NNN" of "Chain Configs"). Its users read and write the values in place.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNChainCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNChainCfg, ZVN_CHAIN_CFG_SETTINGS)
};
