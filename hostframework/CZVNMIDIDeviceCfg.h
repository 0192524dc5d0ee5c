#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_DEVICE_CFG_SETTINGS(X)                                                                                \
    X(std::string, DeviceName, "Device Name", {}, zvncfg::keep)                                                        \
    X(ZVNTribool, Enabled, "Enabled", boost::logic::indeterminate, true)                                               \
    X(double, DeviceTempo, "Device Tempo", kZVNUnsetDouble, 120.0)

/** One MIDI device.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDIDeviceCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNMIDIDeviceCfg, ZVN_MIDI_DEVICE_CFG_SETTINGS)
};
