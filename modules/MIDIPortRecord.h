#pragma once
#include "midi/MidiCalls.h"

#include <cstdint>
#include <string>

namespace Zelvorn {
class CZVNMIDIInterface;
}

/** One opened MIDI device of the MIDI interface module. The address of an
 *  input record is the instance value its callback receives. Written on the
 *  main thread before the device is opened and left alone until it is
 *  closed, so the input callback may read it. */
struct MIDIPortRecord {
    /** -1 until the device is opened. */
    int32_t deviceIndex = -1;
    Zelvorn::CZVNMIDIInterface* owner = nullptr;
    HMIDIIN input = nullptr;
    HMIDIOUT output = nullptr;
    /** The name the driver reports, for messages about the device. */
    std::string deviceName;
};
