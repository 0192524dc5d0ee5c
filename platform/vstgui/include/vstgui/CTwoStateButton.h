#pragma once
#include "vstgui/CControl.h"

/** What the two-state buttons (CKickButton, CMovieButton) share: a bitmap
 *  of two states one above the other, drawn from an offset, and a wheel
 *  that changes nothing. */
class CTwoStateButton : public CControl {
public:
    CTwoStateButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                    CBitmap* background, const CPoint& offset = CPoint());
    /** The height of one state is the bitmap's height / 2. */
    CTwoStateButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                    const CPoint& offset = CPoint());

    bool onWheel(const CPoint&, const float&, const int32_t&) override { return false; }

protected:
    /** Draws the lower state when `on`, else the upper one. */
    void drawState(CDrawContext* context, bool on);

    int32_t heightOfOneImage;
    CPoint offset;
};
