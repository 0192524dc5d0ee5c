#pragma once
#include "vstgui/CTwoStateButton.h"

/** An on/off button: a click toggles the value between minimum and maximum
 *  and reports it. Two states one above the other (off on top). */
class CMovieButton : public CTwoStateButton {
public:
    using CTwoStateButton::CTwoStateButton;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(std::string_view name) const override { return name == "CMovieButton" || CControl::isTypeOf(name); }
};
