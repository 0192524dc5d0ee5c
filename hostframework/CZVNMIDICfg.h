#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIDevicesCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_CFG_SETTINGS(X)                                                                                       \
    X(double, Tempo, "Tempo", kZVNUnsetDouble, 120.0)                                                                  \
    X(ZVNTribool, MidiInputsEnabled, "Midi Inputs Enabled", boost::logic::indeterminate, false)                        \
    X(ZVNTribool, MidiOutputsEnabled, "Midi Outputs Enabled", boost::logic::indeterminate, false)                      \
    X(ZVNTribool, SynchronizationOn, "Synchronization On", boost::logic::indeterminate, false)                         \
    X(ZVNTribool, LearnOn, "Learn On", boost::logic::indeterminate, false)                                             \
    X(std::string, SyncDeviceName, "Sync Device Name", zvncfg::keep, zvncfg::keep)                                     \
    X(std::shared_ptr<CZVNMIDIDevicesCfg>, MIDIInputs, "MIDI Inputs", zvncfg::own, zvncfg::own)                        \
    X(std::shared_ptr<CZVNMIDIDevicesCfg>, MIDIOutputs, "MIDI Outputs", zvncfg::own, zvncfg::own)                      \
    /* Whether the MIDI devices run; not stored. False after construction. */                                          \
    X(ZVNTribool, Running, zvncfg::unstored, boost::logic::indeterminate, false)

/** "MIDI Interface Configuration" (key address "<dict><key>MIDI Interface Configuration</key></dict>"): global MIDI settings and the input and output device lists.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDICfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNMIDICfg, ZVN_MIDI_CFG_SETTINGS)
};
