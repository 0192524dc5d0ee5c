#pragma once
// Where an open pop-up menu goes on the screen: the pop-up editors place
// their menu at the click point, keep it inside the screen less a 5-pixel
// margin, and take 12-pixel scroll bands from the visible part where content
// lies beyond it. Any thread.
#include <cstdint>

#include "hostlibs/HostPort.h"

struct PopupMenuPlacement {
    enum ScrollFlags : uint16_t { kMoreBelow = 1, kMoreAbove = 2, kMoreRight = 4, kMoreLeft = 8 };
    static constexpr int16_t kBand = 12;

    Rect menu; ///< the whole menu, global coordinates
    Rect content; ///< where the items are drawn (the menu moved while scrolling)
    Rect visible; ///< the part on screen, less the scroll bands
    uint16_t flags = 0;

    /** A text pop-up: `itemHeight` x `itemCount` items `itemWidth` wide,
     *  current item `step` two thirds under the click point, the menu 10
     *  pixels right of it, shifted to fit the screen along each axis where it
     *  can. */
    static PopupMenuPlacement ForText(int16_t clickV, int16_t clickH, int32_t step, int16_t itemHeight,
                                      int32_t itemCount, int16_t itemWidth, const Rect& screen);
    /** A view pop-up of `width` x `height` with its top-left at the given
     *  point (the anchor offset already taken off); never shifted to fit. */
    static PopupMenuPlacement ForView(int16_t topV, int16_t leftH, int16_t clickV, int16_t clickH, int16_t width,
                                      int16_t height, const Rect& screen);

private:
    static PopupMenuPlacement Finish(Rect menu, int16_t clickV, int16_t clickH, const Rect& screen, bool fitToScreen);
};
