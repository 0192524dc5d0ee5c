#pragma once
// Where a slider's thumb sits for a control value, and what value a drag
// gives. A slider taller than wide is vertical (lowest value at the bottom),
// otherwise horizontal (lowest value at the left). Any thread.
#include <cstdint>

#include "hostlibs/HostPort.h"

class SliderGeometry {
public:
    /** True when the rectangle is taller than wide. */
    static bool IsVertical(const Rect& r) { return r.bottom - r.top > r.right - r.left; }
    /** The thumb's length along the travel: three quarters of the slider's
     *  thickness, truncated. */
    static int16_t ThumbLength(const Rect& r);
    /** The thumb rectangle for a control value; `reverse` runs the value the
     *  other way. */
    static Rect ThumbRect(const Rect& r, int32_t value, bool reverse);
    /** The value after a drag of `offset` pixels (positive: up or right)
     *  from `startValue`, over a travel of `travel` pixels (six times longer
     *  in fine mode); clamped to the ends of the range. */
    static int32_t DragValue(int32_t startValue, int32_t travel, int32_t offset);
};
