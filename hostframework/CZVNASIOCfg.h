#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioPropertiesCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_ASIO_CFG_SETTINGS(X)                                                                                       \
    X(std::string, CurrentDriverName, "Current Driver Name", {}, zvncfg::keep)                                         \
    X(ZVNTribool, Running, "Running", boost::logic::indeterminate, zvncfg::keep)                                       \
    X(std::vector<std::string>, DriverNames, "Driver Names", {}, zvncfg::keep)                                         \
    X(std::shared_ptr<CZVNAudioPropertiesCfg>, AudioProperties, "Audio Properties", zvncfg::own, zvncfg::own)

/** "ASIO Host Configuration" (key address "<dict><key>ASIO Host Configuration</key></dict>"): the driver and its current audio properties.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNASIOCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNASIOCfg, ZVN_ASIO_CFG_SETTINGS)
};
