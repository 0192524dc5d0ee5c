#pragma once
// Input of the host's drawing layer: the mouse button and position, the
// keyboard state map, the angle of a point around a rectangle and the
// screen rectangle. With a script installed (HostScript) they answer from
// it; otherwise from the X display the layer uses; without a display the
// button is up, the mouse at 0, 0 and no key down. [main thread]
#include <cstdint>

#include "hostlibs/HostGeometry.h"

namespace digiext {

/** True while the mouse button is down. */
bool Button();
/** The mouse position in the current port's local coordinates (global
 *  ones without a port). */
void GetMouse(Point* where);
/** The keyboard state: 128 key codes in 16 bytes; key code k is down when
 *  bit (k mod 8) of byte (k div 8) is set. From X, only the modifier keys
 *  (55 command, 56 shift, 58 option, 59 control) are reported. */
void GetKeys(uint8_t keyMap[16]);
/** True when key code `code` is down in a map of `GetKeys`. */
inline bool IsKeyDown(const uint8_t keyMap[16], int code)
{
    return code >= 0 && code < 128 && (keyMap[code >> 3] >> (code & 7)) & 1;
}
/** The angle of a point around a rectangle's centre in whole degrees,
 *  0 straight up, growing clockwise, 0 to 359. The rectangle's aspect is
 *  taken out first, so its corners lie at 45, 135, 225 and 315 degrees; the
 *  centre itself answers 0. */
int16_t PtToAngle(const Rect& r, Point p);
/** The screen rectangle in global coordinates: the one set with
 *  `SetScreenRect` (for tests), else the X display's first screen, else
 *  0, 0, 768, 1024. */
void GetScreenRect(Rect* screen);
/** Sets the screen rectangle that `GetScreenRect` answers; null goes back
 *  to the display's. */
void SetScreenRect(const Rect* screen);

} // namespace digiext
