#pragma once
// The host's drawing port and rectangle as the plug-in library receives
// them: the host hands its plug-in window to the library as a port when it
// binds the editor's views, and asks for the editor's size as a rectangle.
#include <cstdint>

/** A rectangle of the host's drawing layer: top, left, bottom, right. */
struct Rect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

/** The host's port of a plug-in window: the X11 window id the library puts
 *  its editor in, and the window origin (vertical, horizontal) of the
 *  plug-in's view inside it. */
struct OpaqueGrafPtr {
    uint32_t signature = 0x504F5254; // 'PORT'
    unsigned long window = 0;
    int16_t originVertical = 0;
    int16_t originHorizontal = 0;
};

namespace digiext {

/** The X11 window of a port (0 for none or a port of another kind). */
unsigned long GetPortWindow(const OpaqueGrafPtr* port);
/** The vertical component of the port's window origin (0 for none). */
int16_t GetPortOriginVertical(const OpaqueGrafPtr* port);

} // namespace digiext
