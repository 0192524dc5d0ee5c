#pragma once
#include "CCustomView.h"

class CCachedPicture;

/**
 * A picture per state ("Picture"): normal, clicked and disabled, each with a
 * mask (picture number + 10000), shared through the library-wide picture
 * cache. Changing one view's picture never changes what another view that
 * shows the old one draws. [main thread]
 */
class CPictureView : public CCustomView {
public:
    enum State : int16_t { kNormal = 0, kClicked = 1, kDisabled = 2 };
    static constexpr int16_t kMaskOffset = 10000;

    CPictureView();
    /** Releases its six entries; the cache goes with its last entry. */
    ~CPictureView() override;

    void Draw(const Rect& area) override;
    void SetEnabled(bool enabled) override;
    /** After group 1, group 2: pairs of a state keyword and a picture
     *  number (or a string, which changes nothing). */
    void InitFromDescription(ViewDescriptionParser& parser) override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    /** Shows picture `number` in a state (-1: none); -7400 for a state
     *  outside 0 to 2. */
    virtual void SetPicture(int16_t state, int16_t number);
    /** The number of a state's picture, -1 when none. */
    virtual int16_t GetPicture(int16_t state);
    /** Disabled when not enabled and there is one; clicked when pressed and
     *  there is one; else normal. */
    virtual CCachedPicture* GetCurrentPicture();

    static CPlugInView* Create();

private:
    static void Replace(CCachedPicture*& slot, int16_t number);

    CCachedPicture* pictures[3] = {};
    CCachedPicture* masks[3] = {};
};
