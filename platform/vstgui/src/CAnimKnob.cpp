/*
 * CAnimKnob draws a knob as one frame of a vertical strip of pictures, picking the frame from the
 * value. frameOffsetFor turns a value into a whole-frame vertical offset, and draw paints that
 * frame and records it in lastDrawnPoint.
 */
#include "vstgui/CAnimKnob.h"

#include "vstgui/CBitmap.h"

CAnimKnob::CAnimKnob(const CRect& s, CControlListener* l, int32_t t, int32_t frames, int32_t frameHeight, CBitmap* bg,
                     const CPoint& off)
    : CKnob(s, l, t, bg), subPixmaps(frames), heightOfOneImage(frameHeight), offset(off)
{
}

CAnimKnob::CAnimKnob(const CAnimKnob& other) = default;

int32_t CAnimKnob::frameOffsetFor(float v) const
{
    // Negative values and a frame height of zero or less give the first frame. Past that, the
    // offset is clamped to the last frame. For example, with 5 frames of 20 pixels, v = 1.5 gives
    // 120, which is clamped to 80.
    if (v < 0.0f || heightOfOneImage <= 0)
        return 0;
    const float range = static_cast<float>(heightOfOneImage) * static_cast<float>(subPixmaps - 1);
    const float raw = (inverseBitmap ? 1.0f - v : v) * range;
    // Snap down to a whole frame: the first multiple of the frame height
    // above the offset, less one frame.
    const int32_t h = heightOfOneImage;
    // With 5 frames of 20 pixels, v = 0.55 gives raw = 0.55 × 80 = 44. Then 44 / 20 = 2, so (2 +
    // 1) × 20 − 20 = 40, the third frame.
    int32_t snapped = (static_cast<int32_t>(raw) / h + 1) * h - h;
    if (snapped < 0)
        snapped = 0;
    const int32_t last = h * (subPixmaps > 0 ? subPixmaps - 1 : 0);
    return snapped > last ? last : snapped;
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (value >= 0.0f && background) {
        const CPoint where(offset.h, frameOffsetFor(value) + offset.v);
        drawBitmap(context, background, size, where);
    }
    // lastDrawnPoint is set even when nothing was painted (a negative value or no bitmap).
    lastDrawnPoint = CPoint(0, frameOffsetFor(value));
    setDirty(false);
}
