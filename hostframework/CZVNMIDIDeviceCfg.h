#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One MIDI device. */
class CZVNMIDIDeviceCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNMIDIDeviceCfg();
    CZVNMIDIDeviceCfg(const CZVNMIDIDeviceCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDIDeviceCfg& operator=(const CZVNMIDIDeviceCfg& other);
    ~CZVNMIDIDeviceCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Device Name" */
    ZVN_CFG_SETTING(std::string, DeviceName, {})
    /** "Enabled" */
    ZVN_CFG_SETTING(ZVNTribool, Enabled, boost::logic::indeterminate)
    /** "Device Tempo" */
    ZVN_CFG_SETTING(double, DeviceTempo, kZVNUnsetDouble)
};
