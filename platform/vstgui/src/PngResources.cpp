#include "vstgui/PngResources.h"

#include <map>

namespace {
std::map<int32_t, PngResource>& Table()
{
    static std::map<int32_t, PngResource> table;
    return table;
}
} // namespace

void RegisterPngResources(std::span<const PngResource> table)
{
    for (const PngResource& r : table)
        Table()[r.id] = r;
}

void ClearPngResources()
{
    Table().clear();
}

const PngResource* FindPngResource(int32_t id)
{
    auto it = Table().find(id);
    return it != Table().end() ? &it->second : nullptr;
}
