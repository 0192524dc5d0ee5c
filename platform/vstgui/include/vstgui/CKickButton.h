#pragma once
#include "vstgui/CTwoStateButton.h"

/** A push button: the value is the maximum while the button is held with
 *  the pointer over it and the minimum otherwise; each change is reported,
 *  so a click reports the maximum, then the minimum on release. Two states
 *  one above the other in the bitmap. */
class CKickButton : public CTwoStateButton {
public:
    using CTwoStateButton::CTwoStateButton;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(std::string_view name) const override { return name == "CKickButton" || CControl::isTypeOf(name); }

protected:
    float fEntryState = 0.0f;
};
