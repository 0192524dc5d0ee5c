#pragma once
// The host's event record and the mapping of X11 key events onto it: the
// host's windows deliver clicks and keys to the library in this form.
#include <cstdint>

#include "hostlibs/HostGeometry.h"

/** One event of the host: kind, message (for a key, its low byte is the
 *  character code), time in ticks, where the mouse was (window coordinates)
 *  and the modifier bits. */
struct EventRecord {
    int16_t what = 0;
    uint32_t message = 0;
    uint32_t when = 0;
    digiext::Point where;
    uint16_t modifiers = 0;
};

namespace digiext {

/** Event kinds. */
enum EventKind : int16_t {
    kNullEvent = 0,
    kMouseDown = 1,
    kMouseUp = 2,
    kKeyDown = 3,
    kKeyUp = 4,
    kAutoKey = 5,
};

/** Modifier bits of an event record. */
enum ModifierBit : uint16_t {
    kButtonStateBit = 0x0080, // set while the mouse button is up
    kCommandModifier = 0x0100,
    kShiftModifier = 0x0200,
    kAlphaLockModifier = 0x0400,
    kOptionModifier = 0x0800,
    kControlModifier = 0x1000,
};

/** Key codes of the modifier keys in the keyboard state map. */
enum ModifierKeyCode : int16_t {
    kCommandKeyCode = 55,
    kShiftKeyCode = 56,
    kOptionKeyCode = 58,
    kControlKeyCode = 59,
};

/** Character codes of the special keys. */
enum KeyCharacter : uint8_t {
    kEnterCharacter = 3,
    kBackspaceCharacter = 8,
    kTabCharacter = 9,
    kReturnCharacter = 13,
    kEscapeCharacter = 27,
    kLeftArrowCharacter = 28,
    kRightArrowCharacter = 29,
    kUpArrowCharacter = 30,
    kDownArrowCharacter = 31,
};

/** The key code (55, 56, 58, 59) of a modifier key's X keysym: Control is
 *  the command key, Shift shift, Alt and Meta option, Super control; -1 for
 *  any other keysym. */
int16_t KeyCodeFromKeysym(unsigned long keysym);
/** The modifier bits of an X key or button state mask: Control gives
 *  0x0100, Shift 0x0200, Lock 0x0400, Mod1 (Alt) 0x0800, Mod4 (Super)
 *  0x1000; 0x0080 is added when no mouse button is held. */
uint16_t ModifiersFromXState(unsigned int state);
/** The character code of an X keysym: Return 13, keypad Enter 3, Tab (and
 *  Shift-Tab's ISO_Left_Tab) 9, Escape 27, BackSpace 8, the arrow keys 28
 *  to 31 (left, right, up, down), printable Latin-1 keysyms their own code;
 *  0 for keys without a character. */
uint8_t CharacterFromKeysym(unsigned long keysym);
/** A key-down record from an X key press (keysym, state mask, time in
 *  milliseconds, pointer position in window coordinates); its message holds
 *  the character in the low byte. */
EventRecord KeyDownFromX(unsigned long keysym, unsigned int state, unsigned long timeMs, Point where);
/** A mouse-down record from an X button press. */
EventRecord MouseDownFromX(unsigned int state, unsigned long timeMs, Point where);

} // namespace digiext
