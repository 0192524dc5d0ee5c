#pragma once
// System controls of the host's drawing layer: push buttons, check boxes
// and radio buttons drawn by the layer in a port, tracked with the mouse.
// [main thread]
#include <cstdint>

#include "hostlibs/HostDrawing.h"

namespace digiext {

struct ControlRecord;
using ControlHandle = ControlRecord*;

/** Kinds of control. */
enum ControlKind : int16_t { kPushButtonProc = 0, kCheckBoxProc = 1, kRadioButtonProc = 2 };
/** Part codes that `TrackControl` answers. */
enum ControlPart : int16_t { kNoPart = 0, kInButton = 10, kInCheckBox = 11 };

/** A new control in a port (null for an unknown kind, a null port or no
 *  memory). `title` is a short string (length byte first). */
ControlHandle NewControl(GrafPtr window, const Rect& bounds, const uint8_t* title, bool visible, int16_t value,
                         int16_t minimum, int16_t maximum, int16_t kind, void* reference);
/** A control from resource 'CNTL' `id` of the open resource files: bounds
 *  (8 bytes), value, visible, maximum, minimum, kind (16 bits each,
 *  little-endian), reference (32 bits), title (short string). Null when the
 *  resource is missing or short. */
ControlHandle GetNewControl(int16_t id, GrafPtr window);
void DisposeControl(ControlHandle control);
void ShowControl(ControlHandle control);
void HideControl(ControlHandle control);
bool IsControlVisible(ControlHandle control);
/** Draws a visible control into its port. */
void Draw1Control(ControlHandle control);
/** Follows the mouse from a local point while the button is down, showing
 *  the control pressed while the pointer is inside; answers its part code
 *  when released inside, else 0. */
int16_t TrackControl(ControlHandle control, Point start);
/** Moves the control's top-left to (h, v). */
void MoveControl(ControlHandle control, int16_t h, int16_t v);
void GetControlBounds(ControlHandle control, Rect* bounds);
int16_t GetControlValue(ControlHandle control);
void SetControlValue(ControlHandle control, int16_t value);
int16_t GetControlMinimum(ControlHandle control);
int16_t GetControlMaximum(ControlHandle control);
int16_t GetControlKind(ControlHandle control);
void* GetControlReference(ControlHandle control);
/** The title as a short string into `title` (256 bytes). */
void GetControlTitle(ControlHandle control, uint8_t* title);

} // namespace digiext
