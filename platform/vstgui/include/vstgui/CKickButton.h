#pragma once
#include "vstgui/CControl.h"

/** A push button: the value is the maximum while the button is held with
 *  the pointer over it and the minimum otherwise; each change is reported,
 *  so a click reports the maximum, then the minimum on release. Two states
 *  one above the other in the bitmap. */
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint());
    /** The height of one state is the bitmap's height / 2. */
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint&, const float&, const int32_t&) override { return false; }
    bool isTypeOf(std::string_view name) const override { return name == "CKickButton" || CControl::isTypeOf(name); }

protected:
    int32_t heightOfOneImage;
    CPoint offset;
    float fEntryState = 0.0f;
};
