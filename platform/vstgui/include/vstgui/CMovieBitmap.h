#pragma once
#include "vstgui/CControl.h"

/** A strip of frames showing the value: frame = (int)(value x (frames - 1)
 *  + 0.5), so 0.25 on a 3-frame strip shows the middle frame. Takes no
 *  mouse input. */
class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 int32_t heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint());
    CMovieBitmap(const CMovieBitmap& other);

    void draw(CDrawContext* context) override;
    /** The frame index shown for a value. */
    int32_t frameFor(float v) const;
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    int32_t getHeightOfOneImage() const { return heightOfOneImage; }
    bool isTypeOf(std::string_view name) const override { return name == "CMovieBitmap" || CControl::isTypeOf(name); }
    CView* newCopy() const override { return new CMovieBitmap(*this); }

protected:
    int32_t subPixmaps;
    int32_t heightOfOneImage;
    CPoint offset;
};
