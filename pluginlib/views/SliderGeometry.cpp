/*
 * Maps a slider's control value to its thumb rectangle, and a pixel drag back to a control value.
 * The drag conversion goes through the control-value mapping helpers.
 */
#include "SliderGeometry.h"

#include "ControlValueMapping.h"

int16_t SliderGeometry::ThumbLength(const Rect& r)
{
    const int32_t thickness = IsVertical(r) ? r.right - r.left : r.bottom - r.top;
    return int16_t(double(thickness) * 0.75);
}

Rect SliderGeometry::ThumbRect(const Rect& r, int32_t value, bool reverse)
{
    const bool vertical = IsVertical(r);
    const int32_t thumb = ThumbLength(r);
    const int32_t travel = (vertical ? r.bottom - r.top : r.right - r.left) - thumb;
    // A 15-bit position: the top 32768 values all map to the last position.
    int32_t v = value;
    // Adding 32768 rounds before the shift. Values from 0x7FFF8000 up skip the addition so that it
    // cannot overflow.
    if (v < 0x7FFF8000)
        v += 32768;
    // The shift and offset map the signed range onto 0 to 32767. For example, value 0 gives 16384,
    // about mid-travel, and the most negative value gives 0.
    const int32_t q = (v >> 17) + 16384;
    int32_t p = int32_t(int64_t(q) * travel / 32767);
    if (reverse)
        p = travel - p;
    Rect thumbRect = r;
    if (vertical) {
        // Vertical positions count up from the bottom, so a larger value raises the thumb.
        thumbRect.bottom = int16_t(r.bottom - p);
        thumbRect.top = int16_t(thumbRect.bottom - thumb);
    } else {
        thumbRect.left = int16_t(r.left + p);
        thumbRect.right = int16_t(thumbRect.left + thumb);
    }
    return thumbRect;
}

int32_t SliderGeometry::DragValue(int32_t startValue, int32_t travel, int32_t offset)
{
    // A zero or negative travel leaves the value unchanged.
    if (travel <= 0)
        return startValue;
    const int32_t start = ControlValueToInt(startValue, 0, travel);
    return IntToControlValue(start + offset, 0, travel);
}
