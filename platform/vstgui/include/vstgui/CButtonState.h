#pragma once
// Mouse buttons, modifier keys, mouse event results and key codes.
#include <cstdint>

/** Button and modifier bits of a mouse or wheel event. */
enum CButton : int32_t {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
    kApple = 1 << 6,
    kDoubleClick = 1 << 7,
};

/** The modifier that makes a click reset a control to its default value:
 *  Alt (option), because Control is the microphone control's fine mode. */
inline constexpr int32_t kDefaultValueModifier = kAlt;
/** The modifier that makes knob and slider drags finer. */
inline constexpr int32_t kZoomModifier = kShift;
/** All modifier bits. */
inline constexpr int32_t kModifierMask = kShift | kControl | kAlt | kApple;

/** What a view answers to a mouse-down. */
enum CMouseEventResult : int32_t {
    kMouseEventNotHandled = 0,
    kMouseEventHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

/** Virtual keys that carry no character. */
enum VstVirtualKey : uint8_t {
    VKEY_NONE = 0,
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_RETURN,
    VKEY_ESCAPE,
    VKEY_LEFT,
    VKEY_RIGHT,
    VKEY_UP,
    VKEY_DOWN,
    VKEY_HOME,
    VKEY_END,
    VKEY_DELETE,
    VKEY_ENTER,
};

/** A key press: a character (a Unicode code point; 0 when none) or a
 *  virtual key, and the modifier bits of CButton. */
struct VstKeyCode {
    int32_t character = 0;
    uint8_t virt = VKEY_NONE;
    int32_t modifier = 0;
};

/** Knob drag modes. */
enum CKnobMode : int32_t { kCircularMode = 0, kRelativCircularMode, kLinearMode };
