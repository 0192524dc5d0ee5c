/*
 * Toggle button: each left press flips the value between vmin and vmax with the midpoint as
 * threshold, and draw shows the on state above that midpoint. The edit opens on press and closes
 * on release.
 */
#include "vstgui/CMovieButton.h"

void CMovieButton::draw(CDrawContext* context)
{
    drawState(context, value > (vmin + vmax) / 2.0f);
}

CMouseEventResult CMovieButton::onMouseDown(CPoint&, const int32_t& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    value = value > (vmin + vmax) / 2.0f ? vmin : vmax;
    valueChanged();
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseUp(CPoint&, const int32_t&)
{
    endEdit();
    return kMouseEventHandled;
}
