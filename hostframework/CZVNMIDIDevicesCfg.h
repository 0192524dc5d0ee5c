#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIDeviceCfg;

/** A list of MIDI devices: entries CZVNMIDIDeviceCfg by device number, stored under "Device NNN". */
class CZVNMIDIDevicesCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNMIDIDevicesCfg();
    /** Shares the device objects of `other`; the copy gets a new, empty dictionary and declares no keys, so it carries values and cannot be serialised. */
    CZVNMIDIDevicesCfg(const CZVNMIDIDevicesCfg& other);
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDIDevicesCfg& operator=(const CZVNMIDIDevicesCfg& other);
    ~CZVNMIDIDevicesCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Device" */
    ZVN_CFG_SETTING(ZVNObjectMap, Devices, {})
};
