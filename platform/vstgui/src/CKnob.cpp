/*
 * Rotary knob edited by dragging, the wheel or the arrow keys. Mouse down records the drag start
 * and takes the mode from the frame's editor, or linear mode if there is none. In linear mode,
 * vertical and horizontal movement add up to a value offset; in other modes the value follows the
 * pointer's angle around the centre through valueFromPoint. Each move then calls bounceValue and
 * reportIfDirty, and the wheel and the arrow keys both go through applyWheel.
 */
#include "vstgui/CKnob.h"

#include <cmath>
#include <numbers>

#include "vstgui/CFrame.h"
#include "vstgui/PluginGUIEditor.h"

CKnob::CKnob(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg) : CControl(s, l, t, bg)
{
}

float CKnob::valueFromPoint(const CPoint& where) const
{
    // 270 degrees clockwise from the lower left (value 0) to the lower right.
    const double cx = size.left + size.width() / 2.0;
    const double cy = size.top + size.height() / 2.0;
    // The y difference is flipped because screen y grows downward, so the angle is 0 at 3 o'clock
    // and pi/2 at 12 o'clock.
    double angle = std::atan2(cy - where.v, where.h - cx); // counter-clockwise from 3 o'clock
    const double start = std::numbers::pi * 1.25; // 225 degrees
    // Example: a pointer straight above the centre gives angle pi/2 and sweep 0.75 pi, which is
    // half of the 1.5 pi range, so the value lands midway between vmin and vmax.
    double sweep = start - angle;
    while (sweep < 0)
        sweep += 2 * std::numbers::pi;
    while (sweep >= 2 * std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    const double range = std::numbers::pi * 1.5;
    // The gap spans 0.5 pi: a sweep from 1.5 pi to 1.75 pi lies beside the lower right and gives
    // vmax, and a larger sweep gives vmin.
    if (sweep > range) // in the gap at the bottom: the nearer end
        return sweep - range < (2 * std::numbers::pi - range) / 2 ? vmax : vmin;
    return static_cast<float>(vmin + (vmax - vmin) * sweep / range);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const int32_t& buttons)
{
    const CMouseEventResult begun = beginMouseEdit(buttons);
    if (begun != kMouseEventHandled)
        return begun;
    mode = kLinearMode;
    if (parentFrame && parentFrame->getEditor())
        mode = parentFrame->getEditor()->getKnobMode();
    firstPoint = lastPoint = where;
    entryValue = startValue = value;
    startButtons = buttons;
    // In non-linear modes the press itself jumps the value to the pointer's angle. A linear drag
    // changes nothing until the pointer moves.
    if (mode != kLinearMode)
        return onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint&, const int32_t&)
{
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (mode == kLinearMode) {
        // The zoom modifier may be pressed or released during a drag: the
        // drag then continues from where the value is.
        if ((buttons & kZoomModifier) != (startButtons & kZoomModifier)) {
            entryValue = value;
            firstPoint = where;
            startButtons = buttons;
        }
        const float pixels = (buttons & kZoomModifier) ? range * zoomFactor : range;
        // Upward and rightward motion both raise the value. Example: with range 200, dragging 50
        // up and 50 right adds half of vmax - vmin.
        const float diff = static_cast<float>((firstPoint.v - where.v) + (where.h - firstPoint.h));
        value = entryValue + diff * (vmax - vmin) / pixels;
    } else {
        value = valueFromPoint(where);
    }
    bounceValue();
    lastPoint = where;
    reportIfDirty();
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint&, const float& distance, const int32_t& buttons)
{
    return applyWheel(distance, buttons);
}

int32_t CKnob::onKeyDown(VstKeyCode& key)
{
    float step = 0.0f;
    if (key.virt == VKEY_UP || key.virt == VKEY_RIGHT)
        step = 1.0f;
    else if (key.virt == VKEY_DOWN || key.virt == VKEY_LEFT)
        step = -1.0f;
    // Keys other than the four arrows return -1 untouched. Each arrow applies one wheel step with
    // the key's modifiers and returns 1.
    if (step == 0.0f)
        return -1;
    applyWheel(step, key.modifier);
    return 1;
}
