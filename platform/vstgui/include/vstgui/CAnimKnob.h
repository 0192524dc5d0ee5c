#pragma once
#include "vstgui/CKnob.h"

/** A knob drawn from a strip of pre-rendered frames, one below the other.
 *  The frame shown is the value's position on the strip snapped down to a
 *  whole frame (an inverse bitmap runs the strip backwards). */
class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps, int32_t heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint());
    CAnimKnob(const CAnimKnob& other);

    void draw(CDrawContext* context) override;
    void setInverseBitmap(bool on) { inverseBitmap = on; }
    bool getInverseBitmap() const { return inverseBitmap; }
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    int32_t getHeightOfOneImage() const { return heightOfOneImage; }
    /** The source offset (pixels into the strip) drawn for a value. */
    int32_t frameOffsetFor(float v) const;
    bool isTypeOf(std::string_view name) const override { return name == "CAnimKnob" || CKnob::isTypeOf(name); }
    CView* newCopy() const override { return new CAnimKnob(*this); }

protected:
    int32_t subPixmaps;
    int32_t heightOfOneImage;
    CPoint offset;
    CPoint lastDrawnPoint;
    bool inverseBitmap = false;
};
