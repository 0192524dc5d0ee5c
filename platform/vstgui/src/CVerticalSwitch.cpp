/*
 * A switch of maxPositions stops, drawn from a vertical strip of images, one per stop, and set by
 * clicking, dragging or the wheel. positionFor turns the value into a stop and pick does the
 * reverse from a point, both spreading the stops evenly from vmin to vmax. A drag runs from
 * onMouseDown to the endEdit in onMouseUp.
 */
#include "vstgui/CVerticalSwitch.h"

#include <cmath>

#include "vstgui/CBitmap.h"

CVerticalSwitch::CVerticalSwitch(const CRect& s, CControlListener* l, int32_t t, int32_t frames, int32_t frameHeight,
                                 int32_t positions, CBitmap* bg, const CPoint& off)
    : CControl(s, l, t, bg), subPixmaps(frames), heightOfOneImage(frameHeight), maxPositions(positions), offset(off)
{
}

int32_t CVerticalSwitch::positionFor(float v) const
{
    // A value not above vmin, NaN included, or a switch with one stop gives stop 0. Example: 5
    // stops, range 0 to 1 and value 0.6 give 0.6*4 + 0.5 = 2.9, so stop 2.
    if (maxPositions <= 1 || !(v > vmin))
        return 0;
    const float n = (v - vmin) / (vmax - vmin);
    const int32_t p = static_cast<int32_t>(n * static_cast<float>(maxPositions - 1) + 0.5f);
    return p > maxPositions - 1 ? maxPositions - 1 : p;
}

void CVerticalSwitch::draw(CDrawContext* context)
{
    if (background) {
        const CPoint where(offset.h, offset.v + positionFor(value) * heightOfOneImage);
        drawBitmap(context, background, size, where);
    }
    setDirty(false);
}

void CVerticalSwitch::pick(const CPoint& where)
{
    if (maxPositions <= 1)
        return;
    const float cell = static_cast<float>(size.height()) / static_cast<float>(maxPositions);
    // The height is cut into equal cells: 100 pixels and 4 stops make 25-pixel cells, a point 60
    // below the top falls in cell 2, and the value becomes 2/3 of the range.
    int32_t p = static_cast<int32_t>(std::floor(static_cast<float>(where.v - size.top) / cell));
    p = p < 0 ? 0 : (p > maxPositions - 1 ? maxPositions - 1 : p);
    value = vmin + (vmax - vmin) * static_cast<float>(p) / static_cast<float>(maxPositions - 1);
    reportIfDirty();
}

CMouseEventResult CVerticalSwitch::onMouseDown(CPoint& where, const int32_t& buttons)
{
    const CMouseEventResult begun = beginMouseEdit(buttons);
    if (begun != kMouseEventHandled)
        return begun;
    pick(where);
    return kMouseEventHandled;
}

CMouseEventResult CVerticalSwitch::onMouseMoved(CPoint& where, const int32_t& buttons)
{
    if (buttons & kLButton)
        pick(where);
    return kMouseEventHandled;
}

CMouseEventResult CVerticalSwitch::onMouseUp(CPoint&, const int32_t&)
{
    endEdit();
    return kMouseEventHandled;
}

bool CVerticalSwitch::onWheel(const CPoint&, const float& distance, const int32_t&)
{
    if (!mouseEnabled || maxPositions <= 1)
        return false;
    // Turning away from the user moves the switch up (towards position 0).
    int32_t p = positionFor(value) - (distance > 0 ? 1 : (distance < 0 ? -1 : 0));
    p = p < 0 ? 0 : (p > maxPositions - 1 ? maxPositions - 1 : p);
    value = vmin + (vmax - vmin) * static_cast<float>(p) / static_cast<float>(maxPositions - 1);
    reportEditIfDirty();
    return true;
}
