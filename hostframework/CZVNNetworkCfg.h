#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_NETWORK_CFG_SETTINGS(X)                                                                                    \
    X(ZVNTribool, ServerEnabled, "Server Enabled", boost::logic::indeterminate, false)                                 \
    X(std::string, ServerIPAddress, "Server IP Address", {}, "127.0.0.1")                                              \
    X(int32_t, ServerPort, "Server Port", kZVNUnsetLong, 5001)

/** "Network Configuration": the network listener's server settings.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNNetworkCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNNetworkCfg, ZVN_NETWORK_CFG_SETTINGS)
};
