#pragma once
#include "vstgui/CControl.h"

/** A slider: a handle bitmap moving over a background between two
 *  positions (pixels along the slider, relative to its rectangle's origin
 *  in the given direction). Style kBottom (vertical) or kLeft (horizontal)
 *  puts the minimum there; kTop / kRight the other way. A click on the
 *  handle drags it from where it was taken; a click beside it jumps the
 *  handle's centre there. The zoom modifier (Shift) makes drags ten times
 *  finer; the default-value modifier (Alt) sets the default. */
class CSlider : public CControl {
public:
    CSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
            CBitmap* handle, CBitmap* background, const CPoint& offset, int32_t style);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;

    void setHandle(CBitmap* handle);
    CBitmap* getHandle() const { return handle; }
    void setOffsetHandle(const CPoint& p) { offsetHandle = p; }
    void setZoomFactor(float f) { zoomFactor = f; }
    /** The handle's rectangle for the current value. */
    CRect handleRect() const;
    bool isTypeOf(std::string_view name) const override { return name == "CSlider" || CControl::isTypeOf(name); }

protected:
    bool vertical() const { return (style & kVertical) != 0; }
    bool inverted() const;
    float valueAt(int32_t pixel) const;

    CBitmap* handle = nullptr;
    CPoint offset;
    CPoint offsetHandle;
    int32_t minPos;
    int32_t maxPos;
    int32_t style;
    int32_t handleLength = 0;
    float zoomFactor = 10.0f;
    int32_t grabDelta = 0;
    float entryValue = 0.0f;
    int32_t entryPixel = 0;
    int32_t startButtons = 0;
};

class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
                    CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(), int32_t style = kBottom);
    bool isTypeOf(std::string_view name) const override { return name == "CVerticalSlider" || CSlider::isTypeOf(name); }
};

class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
                      CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(), int32_t style = kLeft);
    bool isTypeOf(std::string_view name) const override
    {
        return name == "CHorizontalSlider" || CSlider::isTypeOf(name);
    }
};
