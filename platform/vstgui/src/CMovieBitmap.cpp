/*
 * Display-only control that shows one frame of a vertical film-strip bitmap, chosen from the
 * current value; the constructor turns mouse input off. frameFor maps the value to a frame index,
 * and draw moves the source point down the strip by that many frame heights.
 */
#include "vstgui/CMovieBitmap.h"

#include "vstgui/CBitmap.h"

CMovieBitmap::CMovieBitmap(const CRect& s, CControlListener* l, int32_t t, int32_t frames, int32_t frameHeight,
                           CBitmap* bg, const CPoint& off)
    : CControl(s, l, t, bg), subPixmaps(frames), heightOfOneImage(frameHeight), offset(off)
{
    setMouseEnabled(false);
}

CMovieBitmap::CMovieBitmap(const CMovieBitmap& other) = default;

int32_t CMovieBitmap::frameFor(float v) const
{
    // Single-frame strips and values that are not above zero, NaN included, show frame 0.
    if (subPixmaps <= 1 || !(v > 0.0f))
        return 0;
    const float range = vmax - vmin;
    const float n = range > 0.0f ? (v - vmin) / range : v;
    // Rounds to the nearest frame and then clamps. Example: 5 frames over 0..1 with value 0.6
    // gives 0.6*4+0.5 = 2.9, so frame 2.
    const int32_t f = static_cast<int32_t>(n * static_cast<float>(subPixmaps - 1) + 0.5f);
    return f < 0 ? 0 : (f > subPixmaps - 1 ? subPixmaps - 1 : f);
}

void CMovieBitmap::draw(CDrawContext* context)
{
    if (background) {
        const CPoint where(offset.h, offset.v + frameFor(value) * heightOfOneImage);
        drawBitmap(context, background, size, where);
    }
    setDirty(false);
}
