#include "vstgui/CMovieButton.h"

#include "vstgui/CBitmap.h"

CMovieButton::CMovieButton(const CRect& s, CControlListener* l, int32_t t, int32_t frameHeight, CBitmap* bg,
                           const CPoint& off)
    : CControl(s, l, t, bg), heightOfOneImage(frameHeight), offset(off)
{
}

CMovieButton::CMovieButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, const CPoint& off)
    : CMovieButton(s, l, t, bg ? bg->getHeight() / 2 : s.height(), bg, off)
{
}

void CMovieButton::draw(CDrawContext* context)
{
    if (background) {
        const bool on = value > (vmin + vmax) / 2.0f;
        const CPoint where(offset.h, offset.v + (on ? heightOfOneImage : 0));
        drawBitmap(context, background, size, where);
    }
    setDirty(false);
}

CMouseEventResult CMovieButton::onMouseDown(CPoint&, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    value = value > (vmin + vmax) / 2.0f ? vmin : vmax;
    valueChanged();
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseUp(CPoint&, const int32_t&)
{
    endEdit();
    return kMouseEventHandled;
}
