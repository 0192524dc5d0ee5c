#pragma once
#include "vstgui/CControl.h"

/** An LED level meter: the "off" bitmap under the "on" bitmap, whose lit
 *  part grows from the bottom (vertical) or left (horizontal) in whole LEDs:
 *  lit = (int)(shown x LEDs + 0.5) LEDs. The shown value falls by at most
 *  the decrease step per draw and jumps up at once; a value below 0 (or not
 *  a number, as minus infinity dB gives) shows an empty meter. */
class CVuMeter : public CControl {
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed, int32_t style = kVertical);
    ~CVuMeter() override;

    void draw(CDrawContext* context) override;
    void setDecreaseStepValue(float step) { decreaseValue = step; }
    float getDecreaseStepValue() const { return decreaseValue; }
    /** The value the last draw showed. */
    float getShownValue() const { return shownValue; }
    /** Lit LEDs for a shown value. */
    int32_t litLeds(float shown) const;
    bool isDirty() const override;
    CMouseEventResult onMouseDown(CPoint&, const int32_t&) override { return kMouseEventNotHandled; }
    bool onWheel(const CPoint&, const float&, const int32_t&) override { return false; }
    bool isTypeOf(std::string_view name) const override { return name == "CVuMeter" || CControl::isTypeOf(name); }

protected:
    CBitmap* onBitmap = nullptr;
    CBitmap* offBitmap = nullptr;
    int32_t nbLed;
    int32_t style;
    float decreaseValue = 0.1f;
    float shownValue = 0.0f;
};
