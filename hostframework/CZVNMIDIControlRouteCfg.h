#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_CONTROL_ROUTE_CFG_SETTINGS(X)                                                                         \
    X(ZVNTribool, Enabled, "Enabled", boost::logic::indeterminate, true)                                               \
    X(int32_t, ControlMax, "Control Max", kZVNUnsetLong, 127)                                                          \
    X(int32_t, ControlMin, "Control Min", kZVNUnsetLong, 0)                                                            \
    X(int32_t, ControlledParameter, "Controlled Parameter", kZVNUnsetLong, 0)                                          \
    X(int32_t, ControllerNumber, "Controller Number", kZVNUnsetLong, 7)                                                \
    /* "Input Device": device number, -1 every device. */                                                              \
    X(int32_t, InputDevice, "Input Device", kZVNUnsetLong, -1)                                                         \
    /* "Input Device Name": the name of that device when one was chosen or learned; the route follows it */            \
    /* wherever it stands in the device list. Not written while empty (a route of an older program): */                \
    /* "Input Device" alone then names the device by its place. */                                                     \
    X(std::string, InputDeviceName, "Input Device Name", {}, {})                                                       \
    /* "Receive Channel": MIDI channel 0 to 15, -1 every channel. */                                                   \
    X(int32_t, ReceiveChannel, "Receive Channel", kZVNUnsetLong, -1)                                                   \
    /* "Target Address": the address of the module whose parameter is controlled. */                                   \
    X(std::string, TargetAddress, "Target Address", zvncfg::keep, zvncfg::keep)

/** One control route: a MIDI control change that sets a parameter of a target module. A matching change with value v is sent as (min + (max - min) x v / 127) / 127.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDIControlRouteCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNMIDIControlRouteCfg, ZVN_MIDI_CONTROL_ROUTE_CFG_SETTINGS)
};
