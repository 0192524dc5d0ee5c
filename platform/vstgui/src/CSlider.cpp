/*
 * Bitmap slider whose handle moves between pixel positions minPos and maxPos along one axis.
 * handleRect maps the value to the handle's rectangle and valueAt maps a pixel back to a value;
 * both flip direction when inverted is true. A plain drag tracks the pointer and keeps the grip
 * offset taken at mouse down. With the zoom modifier held, the drag switches to relative movement
 * scaled by zoomFactor, and each move calls bounceValue and reportIfDirty. CVerticalSlider and
 * CHorizontalSlider only force the orientation flag.
 */
#include "vstgui/CSlider.h"

#include "vstgui/CBitmap.h"

CSlider::CSlider(const CRect& s, CControlListener* l, int32_t t, int32_t iMinPos, int32_t iMaxPos, CBitmap* h,
                 CBitmap* bg, const CPoint& off, int32_t st)
    : CControl(s, l, t, bg), offset(off), minPos(iMinPos), maxPos(iMaxPos), style(st)
{
    // If no orientation is given, kTop or kBottom implies vertical and anything else horizontal;
    // setHandle needs this settled first.
    if (!(style & (kVertical | kHorizontal)))
        style |= (style & (kTop | kBottom)) ? kVertical : kHorizontal;
    setHandle(h);
}

CSlider::~CSlider()
{
    if (handle)
        handle->forget();
}

void CSlider::setHandle(CBitmap* h)
{
    AssignRemembered(handle, h);
    // handleLength is the handle's extent along the axis, or 0 without a handle. It measures
    // height or width according to vertical().
    handleLength = handle ? (vertical() ? handle->getHeight() : handle->getWidth()) : 0;
    setDirty(true);
}

bool CSlider::inverted() const
{
    // The minimum sits at the bottom of a vertical slider (kBottom) and at
    // the left of a horizontal one (kLeft); kTop / kRight turn it round.
    return vertical() ? (style & kTop) == 0 : (style & kRight) != 0;
}

CRect CSlider::handleRect() const
{
    // Normalised to 0..1 with clamping; equal or reversed bounds give 0 before inversion.
    float n = vmax > vmin ? (value - vmin) / (vmax - vmin) : 0.0f;
    n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    if (inverted())
        n = 1.0f - n;
    // minPos and maxPos are absolute coordinates, not offsets from size. Example: minPos 10,
    // maxPos 110 and a midway value on a non-inverted slider put the handle's leading edge at 60.
    const int32_t pos = minPos + static_cast<int32_t>(n * static_cast<float>(maxPos - minPos) + 0.5f);
    const int32_t w = handle ? handle->getWidth() : 0;
    const int32_t h = handle ? handle->getHeight() : 0;
    if (vertical())
        return CRect(size.left + offsetHandle.h, pos, size.left + offsetHandle.h + w, pos + h);
    return CRect(pos, size.top + offsetHandle.v, pos + w, size.top + offsetHandle.v + h);
}

void CSlider::draw(CDrawContext* context)
{
    drawBitmap(context, background, size, offset);
    if (handle)
        handle->drawTransparent(context, handleRect());
    setDirty(false);
}

float CSlider::valueAt(int32_t pixel) const
{
    if (maxPos == minPos)
        return vmin;
    // Pixels outside minPos..maxPos give values outside vmin..vmax, and nothing here clamps them.
    float n = static_cast<float>(pixel - minPos) / static_cast<float>(maxPos - minPos);
    if (inverted())
        n = 1.0f - n;
    return vmin + n * (vmax - vmin);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const int32_t& buttons)
{
    const CMouseEventResult begun = beginMouseEdit(buttons);
    if (begun != kMouseEventHandled)
        return begun;
    const CRect hr = handleRect();
    const int32_t along = vertical() ? where.v : where.h;
    const int32_t handleStart = vertical() ? hr.top : hr.left;
    // Taken on the handle: keep the grip; beside it: centre the handle.
    grabDelta = hr.pointInside(where) ? along - handleStart : handleLength / 2;
    entryValue = value;
    entryPixel = along;
    startButtons = buttons;
    return onMouseMoved(where, buttons);
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const int32_t& buttons)
{
    // Without the left button, a move changes nothing but is still reported as handled.
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    const int32_t along = vertical() ? where.v : where.h;
    // When the zoom modifier switches mid-drag, the start is rebased so the value carries on from
    // where it is.
    if ((buttons & kZoomModifier) != (startButtons & kZoomModifier)) {
        entryValue = value;
        entryPixel = along;
        startButtons = buttons;
    }
    if (buttons & kZoomModifier) {
        // Example: a 100-pixel track with zoomFactor 10 gives a span of 1000, so moving 50 pixels
        // changes the value by 5% of vmax - vmin.
        const float span = static_cast<float>(maxPos - minPos) * zoomFactor;
        float delta = span != 0.0f ? static_cast<float>(along - entryPixel) / span * (vmax - vmin) : 0.0f;
        if (inverted())
            delta = -delta;
        value = entryValue + delta;
    } else {
        // Subtracting grabDelta turns the pointer position into the handle's leading edge, the
        // same position handleRect computes as pos.
        value = valueAt(along - grabDelta);
    }
    bounceValue();
    reportIfDirty();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const int32_t&)
{
    endEdit();
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint&, const float& distance, const int32_t& buttons)
{
    return applyWheel(distance, buttons);
}

CVerticalSlider::CVerticalSlider(const CRect& s, CControlListener* l, int32_t t, int32_t iMinPos, int32_t iMaxPos,
                                 CBitmap* h, CBitmap* bg, const CPoint& off, int32_t st)
    : CSlider(s, l, t, iMinPos, iMaxPos, h, bg, off, st | kVertical)
{
}

CHorizontalSlider::CHorizontalSlider(const CRect& s, CControlListener* l, int32_t t, int32_t iMinPos, int32_t iMaxPos,
                                     CBitmap* h, CBitmap* bg, const CPoint& off, int32_t st)
    : CSlider(s, l, t, iMinPos, iMaxPos, h, bg, off, st | kHorizontal)
{
}
