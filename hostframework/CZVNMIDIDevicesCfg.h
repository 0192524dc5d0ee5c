#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIDeviceCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_DEVICES_CFG_SETTINGS(X) X(zvncfg::MapOf<CZVNMIDIDeviceCfg>, Devices, "Device", {}, zvncfg::keep)

/** A list of MIDI devices: entries CZVNMIDIDeviceCfg by device number, stored under "Device NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDIDevicesCfg : public IZVNConfiguration {
    ZVN_CFG_MEMBERS(CZVNMIDIDevicesCfg, ZVN_MIDI_DEVICES_CFG_SETTINGS)

    /** Shares the device objects of `other`; the copy gets a new, empty dictionary and declares no keys, so it carries values and cannot be serialised. */
    CZVNMIDIDevicesCfg(const CZVNMIDIDevicesCfg& other);
};
