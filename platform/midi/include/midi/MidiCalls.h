#pragma once
// The MIDI device calls the host's MIDI module is written against, with the
// numbers, structure sizes and callback kinds it relies on. Devices come from
// the installed backends (MidiBackend.h), listed one after the other.

#include <cstdint>

using MMRESULT = uint32_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
/** The device is already open. */
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

/** Callback kinds of an input device. */
inline constexpr uint32_t MIM_OPEN = 0x3C1;
inline constexpr uint32_t MIM_CLOSE = 0x3C2;
/** param1: status | data1 << 8 | data2 << 16; param2: milliseconds since start. */
inline constexpr uint32_t MIM_DATA = 0x3C3;
inline constexpr uint32_t MIM_LONGDATA = 0x3C4;
/** The device failed or went away while open (param1 0), or sent a message
 *  that could not be read. */
inline constexpr uint32_t MIM_ERROR = 0x3C5;
/** As MIM_DATA, with more messages waiting (only with MIDI_IO_STATUS). */
inline constexpr uint32_t MIM_MOREDATA = 0x3CC;

/** Open flags. */
inline constexpr uint32_t CALLBACK_NULL = 0x00000;
inline constexpr uint32_t CALLBACK_FUNCTION = 0x30000;
inline constexpr uint32_t MIDI_IO_STATUS = 0x00020;

struct MidiInDevice;
struct MidiOutDevice;
/** An open input device. */
using HMIDIIN = MidiInDevice*;
/** An open output device. */
using HMIDIOUT = MidiOutDevice*;

/** The input callback: handle, kind (MIM_*), the instance value given to
 *  midiInOpen, param1, param2. Runs on the backend's delivery thread (never
 *  a real-time audio thread), one call at a time per device. */
using MidiInCallback = void (*)(HMIDIIN device, uint32_t message, uintptr_t instance, uintptr_t param1,
                                uintptr_t param2);

/** Product names hold at most 31 UTF-16 units and a terminator. */
inline constexpr int kMidiProductNameLength = 32;

struct MIDIINCAPSW {
    uint16_t wMid;
    uint16_t wPid;
    uint32_t vDriverVersion;
    char16_t szPname[kMidiProductNameLength];
    uint32_t dwSupport;
};
static_assert(sizeof(MIDIINCAPSW) == 76, "input caps are 76 bytes");

struct MIDIOUTCAPSW {
    uint16_t wMid;
    uint16_t wPid;
    uint32_t vDriverVersion;
    char16_t szPname[kMidiProductNameLength];
    uint16_t wTechnology;
    uint16_t wVoices;
    uint16_t wNotes;
    uint16_t wChannelMask;
    uint32_t dwSupport;
};
static_assert(sizeof(MIDIOUTCAPSW) == 84, "output caps are 84 bytes");

// Every call below is for the thread that owns the devices (the host's main
// thread); none may be called from inside an input callback.

/** Lists the devices anew and answers how many inputs there are. Indices
 *  given to the calls below refer to the latest list. */
uint32_t midiInGetNumDevs();
/** Fills `caps` for input `device`; `size` must be sizeof(MIDIINCAPSW). */
MMRESULT midiInGetDevCapsW(uintptr_t device, MIDIINCAPSW* caps, uint32_t size);
/** Opens input `device`: with CALLBACK_FUNCTION, `callback` is a
 *  MidiInCallback given `instance`; MIM_OPEN is sent before the call
 *  returns. Messages are delivered only between midiInStart and
 *  midiInStop. MMSYSERR_ALLOCATED when the device is open already. */
MMRESULT midiInOpen(HMIDIIN* device, uint32_t index, uintptr_t callback, uintptr_t instance, uint32_t flags);
MMRESULT midiInStart(HMIDIIN device);
/** When it returns, no callback of the device runs or will run until the
 *  next midiInStart. */
MMRESULT midiInStop(HMIDIIN device);
/** As midiInStop. */
MMRESULT midiInReset(HMIDIIN device);
/** Stops, sends MIM_CLOSE and frees the handle; afterwards no callback of
 *  the device runs. A device that went away closes without an error. */
MMRESULT midiInClose(HMIDIIN device);

/** Lists the devices anew and answers how many outputs there are. */
uint32_t midiOutGetNumDevs();
MMRESULT midiOutGetDevCapsW(uintptr_t device, MIDIOUTCAPSW* caps, uint32_t size);
/** Opens output `device` (nothing is ever sent to it); no callback. */
MMRESULT midiOutOpen(HMIDIOUT* device, uint32_t index, uintptr_t callback, uintptr_t instance, uint32_t flags);
MMRESULT midiOutReset(HMIDIOUT device);
MMRESULT midiOutClose(HMIDIOUT device);
