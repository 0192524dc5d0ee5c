#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIDevicesCfg;

/** "MIDI Interface Configuration" (key address "<dict><key>MIDI Interface Configuration</key></dict>"): global MIDI settings and the input and output device lists. */
class CZVNMIDICfg : public IZVNConfiguration {
public:
    /** Every setting unset (the running flag false); the keys are declared. */
    CZVNMIDICfg();
    CZVNMIDICfg(const CZVNMIDICfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDICfg& operator=(const CZVNMIDICfg& other);
    ~CZVNMIDICfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Tempo" */
    ZVN_CFG_SETTING(double, Tempo, kZVNUnsetDouble)
    /** "Midi Inputs Enabled" */
    ZVN_CFG_SETTING(ZVNTribool, MidiInputsEnabled, boost::logic::indeterminate)
    /** "Midi Outputs Enabled" */
    ZVN_CFG_SETTING(ZVNTribool, MidiOutputsEnabled, boost::logic::indeterminate)
    /** "Learn On" */
    ZVN_CFG_SETTING(ZVNTribool, LearnOn, boost::logic::indeterminate)
    /** Whether the MIDI devices run; not stored. False after construction. */
    ZVN_CFG_SETTING(ZVNTribool, Running, boost::logic::indeterminate)
    /** "Synchronization On" */
    ZVN_CFG_SETTING(ZVNTribool, SynchronizationOn, boost::logic::indeterminate)
    /** "Sync Device Name" */
    ZVN_CFG_SETTING(std::string, SyncDeviceName, {})
    /** "MIDI Inputs" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNMIDIDevicesCfg>, MIDIInputs, {})
    /** "MIDI Outputs" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNMIDIDevicesCfg>, MIDIOutputs, {})
};
