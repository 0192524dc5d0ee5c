/*
 * CControl is the shared base of controls. It keeps a value clamped to vmin..vmax and detects
 * changes by comparing the value with the one the last clean draw recorded. It reports changes to
 * its listener. Edits are bracketed by a nested count, so only the outermost beginEdit/endEdit
 * pair reaches the listener and the frame. The mouse and wheel helpers combine these steps for
 * subclasses.
 */
#include "vstgui/CControl.h"

#include <algorithm>

#include "vstgui/CFrame.h"

CControl::CControl(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg) : CView(s), listener(l), tag(t)
{
    if (bg)
        setBackground(bg);
}

CControl::CControl(const CControl& other)
    : CView(other), listener(other.listener), tag(other.tag), value(other.value), oldValue(other.oldValue),
      defaultValue(other.defaultValue), vmin(other.vmin), vmax(other.vmax), wheelInc(other.wheelInc)
{
}

void CControl::bounceValue()
{
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

bool CControl::checkDefaultValue(int32_t buttons)
{
    // The modifiers must equal the default-value modifier exactly, with the left button held. Any
    // extra modifier disables the reset.
    return (buttons & kLButton) && (buttons & kModifierMask) == kDefaultValueModifier;
}

void CControl::valueChanged()
{
    if (listener)
        listener->valueChanged(this);
}

void CControl::beginEdit()
{
    // Nested begins only raise the count. The listener hears first, then the frame.
    if (editing++ > 0)
        return;
    if (listener)
        listener->controlBeginEdit(this);
    if (parentFrame)
        parentFrame->beginEdit(tag);
}

void CControl::endEdit()
{
    // An endEdit without a matching begin is ignored. The last end notifies in reverse order:
    // frame first, then listener.
    if (editing == 0 || --editing > 0)
        return;
    if (parentFrame)
        parentFrame->endEdit(tag);
    if (listener)
        listener->controlEndEdit(this);
}

bool CControl::isDirty() const
{
    return value != oldValue || CView::isDirty();
}

void CControl::setDirty(bool d)
{
    CView::setDirty(d);
    // Marking the control clean records the current value. Later isDirty calls compare against it.
    if (!d)
        oldValue = value;
}

bool CControl::onWheel(const CPoint&, const float&, const int32_t&)
{
    return false;
}

CMouseEventResult CControl::beginMouseEdit(int32_t buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    // A default-value click resets the value and ends the edit at once. The returned result tells
    // the caller that no move or release events are needed for this click.
    if (!checkDefaultValue(buttons))
        return kMouseEventHandled;
    value = defaultValue;
    reportIfDirty();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CControl::reportIfDirty()
{
    if (isDirty()) {
        valueChanged();
        invalid();
    }
}

void CControl::reportEditIfDirty()
{
    if (isDirty()) {
        beginEdit();
        valueChanged();
        endEdit();
        invalid();
    }
}

bool CControl::applyWheel(float distance, int32_t buttons)
{
    if (!mouseEnabled)
        return false;
    // With the zoom modifier the step is a tenth. For example, wheelInc 0.1 gives 0.01 per notch,
    // and −1 notch from 0.005 ends at vmin after the clamp.
    const float step = (buttons & kZoomModifier) ? wheelInc * 0.1f : wheelInc;
    value += distance * step;
    bounceValue();
    // Each wheel turn is a complete edit of its own, with its own begin, change and end.
    reportEditIfDirty();
    return true;
}
