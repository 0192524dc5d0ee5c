#pragma once
#include "vstgui/CControl.h"

/** A rotary control. Dragging up or right raises the value: in linear mode
 *  200 pixels of movement cover the whole range, ten times finer with the
 *  zoom modifier (Shift); in circular mode the value follows the angle of
 *  the pointer around the centre over a 270 degree sweep from the lower
 *  left. The wheel steps by the wheel increment. A click with the
 *  default-value modifier (Alt) sets the default value. [main thread] */
class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr);

    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;

    /** Pixels of drag that cover the whole range in linear mode. */
    void setRange(float pixels) { range = pixels; }
    float getRange() const { return range; }
    void setZoomFactor(float f) { zoomFactor = f; }
    bool isTypeOf(std::string_view name) const override { return name == "CKnob" || CControl::isTypeOf(name); }

protected:
    float valueFromPoint(const CPoint& where) const;

    float range = 200.0f;
    float zoomFactor = 10.0f;
    CPoint firstPoint;
    CPoint lastPoint;
    float entryValue = 0.0f;
    float startValue = 0.0f;
    int32_t mode = kLinearMode;
    int32_t startButtons = 0;
};
