/*
 * Lists the settings of one note route as an X-macro, each entry giving type, member name, stored
 * key, unset value and default, and ZVN_CFG_CLASS turns that list into the class. Every Allow flag
 * is a tribool that starts unset (indeterminate) and defaults to false, while Enabled defaults to
 * true. Integer settings use kZVNUnsetLong as their unset value; the note and velocity limits
 * default to the full 0 to 127 range, and Input Device, Program Change and both channels default
 * to -1. TargetAddress has no key, so it is not stored.
 */
#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_NOTE_ROUTE_CFG_SETTINGS(X)                                                                            \
    X(ZVNTribool, Enabled, "Enabled", boost::logic::indeterminate, true)                                               \
    X(ZVNTribool, AllowAfterTouch, "Allow AfterTouch", boost::logic::indeterminate, false)                             \
    X(ZVNTribool, AllowControlChange, "Allow Control Change", boost::logic::indeterminate, false)                      \
    X(ZVNTribool, AllowPitchBend, "Allow Pitch Bend", boost::logic::indeterminate, false)                              \
    X(ZVNTribool, AllowProgramChange, "Allow Program Change", boost::logic::indeterminate, false)                      \
    X(ZVNTribool, AllowSustain, "Allow Sustain", boost::logic::indeterminate, false)                                   \
    X(ZVNTribool, AllowSystemMessages, "Allow System Messages", boost::logic::indeterminate, false)                    \
    X(int32_t, HiNoteLimit, "Hi Note Limit", kZVNUnsetLong, 127)                                                       \
    X(int32_t, LowNoteLimit, "Low Note Limit", kZVNUnsetLong, 0)                                                       \
    X(int32_t, HiVelocityLimit, "Hi Velocity Limit", kZVNUnsetLong, 127)                                               \
    X(int32_t, LowVelocityLimit, "Low Velocity Limit", kZVNUnsetLong, 0)                                               \
    X(int32_t, InputDevice, "Input Device", kZVNUnsetLong, -1)                                                         \
    X(int32_t, NoteTranspose, "Note Transpose", kZVNUnsetLong, 0)                                                      \
    X(int32_t, VeloTransform, "Velo Transform", kZVNUnsetLong, 0)                                                      \
    X(int32_t, ProgramChange, "Program Change", kZVNUnsetLong, -1)                                                     \
    X(int32_t, ReceiveChannel, "Receive Channel", kZVNUnsetLong, -1)                                                   \
    X(int32_t, SendChannel, "Send Channel", kZVNUnsetLong, -1)                                                         \
    /* The target module's address; not stored, kept by Clear, copied. */                                              \
    X(std::string, TargetAddress, zvncfg::unstored, zvncfg::keep, zvncfg::keep)

/** One note route; kept and stored, read by nobody in the engine.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDINoteRouteCfg : public IZVNConfiguration {
    // Expanded over the list above; a setting is added or changed only in its X entry, and its
    // place in the list is where its key is written.
    ZVN_CFG_CLASS(CZVNMIDINoteRouteCfg, ZVN_MIDI_NOTE_ROUTE_CFG_SETTINGS)
};
