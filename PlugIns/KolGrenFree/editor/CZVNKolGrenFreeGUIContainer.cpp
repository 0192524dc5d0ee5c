/*
 * Supplies the panel's bitmap store: a list of resource ids built once, and a preload that
 * registers the compiled skin resources and then loads each listed bitmap by id.
 */
#include "CZVNKolGrenFreeGUIContainer.h"

#include "SkinResources.h"

const std::array<int32_t, 59>& CZVNKolGrenFreeGUIContainer::PreloadIds()
{
    // Built on the first call only. The ranges count 13 + 8 + 2 + 1 + 31 + 3 + 1 = 59, which is
    // exactly the array size, so n never passes the end.
    static const std::array<int32_t, 59> ids = [] {
        std::array<int32_t, 59> a{};
        size_t n = 0;
        auto range = [&](int32_t from, int32_t to) {
            for (int32_t id = from; id <= to; ++id)
                a[n++] = id;
        };
        range(100, 112);
        range(200, 207);
        range(300, 301);
        range(400, 400);
        range(450, 480);
        range(501, 503);
        range(900, 900);
        return a;
    }();
    return ids;
}

void CZVNKolGrenFreeGUIContainer::Preload()
{
    RegisterPngResources(SkinResources());
    for (int32_t id : PreloadIds())
        LoadBitmap(id);
}
