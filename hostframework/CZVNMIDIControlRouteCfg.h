#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One control route: a MIDI control change that sets a parameter of a target module. A matching change with value v is sent as (min + (max - min) x v / 127) / 127. */
class CZVNMIDIControlRouteCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNMIDIControlRouteCfg();
    CZVNMIDIControlRouteCfg(const CZVNMIDIControlRouteCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDIControlRouteCfg& operator=(const CZVNMIDIControlRouteCfg& other);
    ~CZVNMIDIControlRouteCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Target Address": the address of the module whose parameter is controlled; Clear keeps it. */
    ZVN_CFG_SETTING(std::string, TargetAddress, {})
    /** "Enabled" */
    ZVN_CFG_SETTING(ZVNTribool, Enabled, boost::logic::indeterminate)
    /** "Input Device": device number, -1 every device. */
    ZVN_CFG_SETTING(int32_t, InputDevice, kZVNUnsetLong)
    /** "Receive Channel": MIDI channel 0 to 15, -1 every channel. */
    ZVN_CFG_SETTING(int32_t, ReceiveChannel, kZVNUnsetLong)
    /** "Control Max" */
    ZVN_CFG_SETTING(int32_t, ControlMax, kZVNUnsetLong)
    /** "Control Min" */
    ZVN_CFG_SETTING(int32_t, ControlMin, kZVNUnsetLong)
    /** "Controlled Parameter" */
    ZVN_CFG_SETTING(int32_t, ControlledParameter, kZVNUnsetLong)
    /** "Controller Number" */
    ZVN_CFG_SETTING(int32_t, ControllerNumber, kZVNUnsetLong)
};
