#pragma once
// A dial's needle for a control value and the value for a pointer angle.
// The middle of the range points straight up; a dial sweeps 144 degrees each
// way, a cyclical one 180. Any thread.
#include <cstdint>

#include "hostlibs/HostPort.h"

class DialGeometry {
public:
    /** The needle, in the rectangle's coordinates: from a quarter of the
     *  radius to the full radius of the ellipse inset by 8. */
    struct Needle {
        int16_t innerV = 0, innerH = 0, outerV = 0, outerH = 0;
        bool operator==(const Needle&) const = default;
    };
    static Needle NeedleFor(const Rect& r, int32_t value, bool cyclical, bool reverse);
    /** The value for a pointer at `degrees` (0 straight up, clockwise,
     *  0..359); `current` stays when the angle names the same value. */
    static int32_t ValueForAngle(int32_t degrees, int32_t current, bool cyclical, bool reverse);
};
