#pragma once
#include "vstgui/CAnimKnob.h"
#include "vstgui/CMovieBitmap.h"

/**
 * The panel's knob: an animated knob with a companion picture drawn under
 * it, centred on it. The companion is a strip of frames whose frame follows
 * a float owned elsewhere (a lamp state the control set keeps up to date):
 * each draw of the knob copies that value into the companion first, unless
 * the follow flag is set.
 *
 * Without a companion value (or without a companion bitmap, when its
 * resource is missing) the knob is a plain animated knob.
 * [main thread]
 */
class CZVNAnimKnob : public CAnimKnob {
public:
    CZVNAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 int32_t heightOfOneImage, CBitmap* knobBitmap, const CPoint& knobOffset, CBitmap* companionBitmap,
                 int32_t companionFrames, const float* companionValue, const CPoint& companionOffset);
    ~CZVNAnimKnob() override;
    CZVNAnimKnob(const CZVNAnimKnob&) = delete;
    CZVNAnimKnob& operator=(const CZVNAnimKnob&) = delete;

    void draw(CDrawContext* context) override;
    /** The knob and its companion. */
    CRect getDrawArea() const override;
    /** Also dirty when the companion's value moved since it was drawn. */
    bool isDirty() const override;

    /** The companion's rectangle (frame coordinates). */
    const CRect& GetCompanionRect() const { return companionRect; }
    /** The companion view (null without one). */
    CMovieBitmap* GetCompanion() const { return companion; }
    /** While set, the companion keeps its value instead of following. */
    void SetFollowFlag(bool on) { follow = on; }

private:
    CRect companionRect;
    CMovieBitmap* companion = nullptr;
    const float* companionValue = nullptr;
    bool follow = false;
};
