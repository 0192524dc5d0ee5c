/*
 * Momentary button: while the left button is held, the value is vmax with the pointer inside the
 * control and vmin outside it, and release always drops it to vmin. Mouse down opens the edit and
 * reuses onMouseMoved so the press shows at once, and mouse up closes the edit.
 */
#include "vstgui/CKickButton.h"

void CKickButton::draw(CDrawContext* context)
{
    drawState(context, value == vmax);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    fEntryState = value;
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const int32_t& buttons)
{
    if (buttons & kLButton) {
        const float v = size.pointInside(where) ? vmax : vmin;
        // Only a change of side notifies and repaints, so moving within one side does nothing.
        if (v != value) {
            value = v;
            valueChanged();
            invalid();
        }
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const int32_t&)
{
    if (value != vmin) {
        value = vmin;
        valueChanged();
        invalid();
    }
    endEdit();
    return kMouseEventHandled;
}
