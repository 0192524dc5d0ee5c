#include "CZVNAnimKnob.h"

#include <algorithm>

#include "vstgui/CBitmap.h"

CZVNAnimKnob::CZVNAnimKnob(const CRect& s, CControlListener* l, int32_t t, int32_t frames, int32_t frameHeight,
                           CBitmap* knobBitmap, const CPoint& knobOffset, CBitmap* companionBitmap,
                           int32_t companionFrames, const float* value, const CPoint& companionOffset)
    : CAnimKnob(s, l, t, frames, frameHeight, knobBitmap, knobOffset)
{
    const int32_t count = std::max(companionFrames, 1);
    const int32_t cw = companionBitmap ? companionBitmap->getWidth() : 0;
    const int32_t ch = companionBitmap ? companionBitmap->getHeight() / count : 0;
    // Centred on the knob (divisions round toward zero), then moved back by
    // the companion offset.
    const int32_t x0 = s.left - (s.left - s.right + cw) / 2;
    const int32_t y0 = s.top - (ch + s.top - s.bottom) / 2;
    companionRect = CRect(std::min(x0, x0 + cw), std::min(y0, y0 + ch), std::max(x0, x0 + cw), std::max(y0, y0 + ch));
    companionRect.offset(-companionOffset.h, -companionOffset.v);
    if (value && companionBitmap) {
        companion = new CMovieBitmap(companionRect, nullptr, 0, count, ch, companionBitmap, CPoint());
        companion->setValue(0.0f);
        companionValue = value;
    }
    setDirty(false);
    setMouseableArea(s);
}

CZVNAnimKnob::~CZVNAnimKnob()
{
    if (companion)
        companion->forget();
}

void CZVNAnimKnob::draw(CDrawContext* context)
{
    if (companion) {
        if (!follow && *companionValue != companion->getValue())
            companion->setValue(*companionValue);
        companion->draw(context);
    }
    CAnimKnob::draw(context);
}

CRect CZVNAnimKnob::getDrawArea() const
{
    CRect r = size;
    if (companion)
        r.unite(companionRect);
    return r;
}

bool CZVNAnimKnob::isDirty() const
{
    return CAnimKnob::isDirty() || (companion && !follow && *companionValue != companion->getValue());
}
