#pragma once
#include "vstgui/CControl.h"

/** A switch of N positions stacked vertically in its bitmap (one picture
 *  per position). Clicking or dragging picks the position under the
 *  pointer: value = position / (N - 1); the wheel steps one position. */
class CVerticalSwitch : public CControl {
public:
    CVerticalSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                    int32_t heightOfOneImage, int32_t iMaxPositions, CBitmap* background,
                    const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    int32_t positionFor(float v) const;
    bool isTypeOf(std::string_view name) const override
    {
        return name == "CVerticalSwitch" || CControl::isTypeOf(name);
    }

protected:
    void pick(const CPoint& where);

    int32_t subPixmaps;
    int32_t heightOfOneImage;
    int32_t maxPositions;
    CPoint offset;
};
