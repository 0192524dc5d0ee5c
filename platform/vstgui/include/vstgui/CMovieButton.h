#pragma once
#include "vstgui/CControl.h"

/** An on/off button: a click toggles the value between minimum and maximum
 *  and reports it. Two states one above the other (off on top). */
class CMovieButton : public CControl {
public:
    CMovieButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                 CBitmap* background, const CPoint& offset = CPoint());
    CMovieButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                 const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint&, const float&, const int32_t&) override { return false; }
    bool isTypeOf(std::string_view name) const override { return name == "CMovieButton" || CControl::isTypeOf(name); }

protected:
    int32_t heightOfOneImage;
    CPoint offset;
};
