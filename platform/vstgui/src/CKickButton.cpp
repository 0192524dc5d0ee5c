#include "vstgui/CKickButton.h"

#include "vstgui/CBitmap.h"

CKickButton::CKickButton(const CRect& s, CControlListener* l, int32_t t, int32_t frameHeight, CBitmap* bg,
                         const CPoint& off)
    : CControl(s, l, t, bg), heightOfOneImage(frameHeight), offset(off)
{
}

CKickButton::CKickButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, const CPoint& off)
    : CKickButton(s, l, t, bg ? bg->getHeight() / 2 : s.height(), bg, off)
{
}

void CKickButton::draw(CDrawContext* context)
{
    if (background) {
        const CPoint where(offset.h, offset.v + (value == vmax ? heightOfOneImage : 0));
        drawBitmap(context, background, size, where);
    }
    setDirty(false);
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
