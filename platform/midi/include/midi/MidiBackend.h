#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** Where a backend delivers what one open input device receives. */
class MidiInputSink {
public:
    /** [backend's delivery thread] One short message (status | data1 << 8 |
     *  data2 << 16); `more` when further messages are already waiting. */
    virtual void OnShortMessage(uint32_t packed, bool more) = 0;
    /** [backend's delivery thread] The device went away or failed while open;
     *  it delivers nothing more. */
    virtual void OnDeviceLost() = 0;

protected:
    ~MidiInputSink() = default;
};

/** One source of MIDI devices (the ALSA sequencer, JACK MIDI, a fake).
 *  Called by the device calls of MidiCalls.h on the owner thread, one call at
 *  a time. A backend delivers input on a thread of its own, never inside a
 *  real-time audio callback, and after CloseInput returns it never calls that
 *  input's sink again. */
class MidiBackend {
public:
    struct Device {
        /** What OpenInput/CheckOutput take; stable while the device exists. */
        std::string id;
        /** The name users see (UTF-8). */
        std::string name;
    };

    virtual ~MidiBackend() = default;
    virtual std::vector<Device> ListInputs() = 0;
    virtual std::vector<Device> ListOutputs() = 0;
    /** Opens the input and delivers to `sink` from now on; answers 0 and a
     *  token for CloseInput, or an MMSYSERR code. */
    virtual uint32_t OpenInput(const std::string& id, MidiInputSink* sink, void*& token) = 0;
    virtual void CloseInput(void* token) = 0;
    /** Nothing is ever sent to an output, so an open output holds nothing of
     *  its backend: opening one only checks that it exists. Answers 0, or an
     *  MMSYSERR code. */
    virtual uint32_t CheckOutput(const std::string& id) = 0;
};

/** The backends whose devices the calls list, in order: by default the ALSA
 *  sequencer, then JACK MIDI. [owner thread] */
std::vector<std::shared_ptr<MidiBackend>> GetMidiBackends();
/** Replaces the backends (tests install a fake); devices still open keep
 *  their backend alive. [owner thread] */
void SetMidiBackends(std::vector<std::shared_ptr<MidiBackend>> backends);
/** Back to the ALSA sequencer and JACK MIDI. [owner thread] */
void ResetMidiBackends();
