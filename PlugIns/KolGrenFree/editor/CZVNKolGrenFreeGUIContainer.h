#pragma once
#include <array>

#include "CZVNGUIContainerInterface.h"

/** The bitmap store of kolGren Free's panel: its preload registers the
 *  library's skin resources and loads the 59 bitmaps the panel uses.
 *  [main thread] */
class CZVNKolGrenFreeGUIContainer final : public CZVNGUIContainerInterface {
public:
    /** The ids loaded by Preload, in order: 100-112, 200-207, 300, 301, 400,
     *  450-480, 501, 502, 503, 900 (500 is made by the control set). */
    static const std::array<int32_t, 59>& PreloadIds();

    void Preload() override;
};
