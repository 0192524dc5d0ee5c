/*
 * Draws a button from one bitmap whose off image sits above its on image, heightOfOneImage apart;
 * the shorter constructor uses half the bitmap's height, or the view's height without a bitmap.
 */
#include "vstgui/CTwoStateButton.h"

#include "vstgui/CBitmap.h"

CTwoStateButton::CTwoStateButton(const CRect& s, CControlListener* l, int32_t t, int32_t frameHeight, CBitmap* bg,
                                 const CPoint& off)
    : CControl(s, l, t, bg), heightOfOneImage(frameHeight), offset(off)
{
}

CTwoStateButton::CTwoStateButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, const CPoint& off)
    : CTwoStateButton(s, l, t, bg ? bg->getHeight() / 2 : s.height(), bg, off)
{
}

void CTwoStateButton::drawState(CDrawContext* context, bool on)
{
    if (background)
        drawBitmap(context, background, size, CPoint(offset.h, offset.v + (on ? heightOfOneImage : 0)));
    setDirty(false);
}
