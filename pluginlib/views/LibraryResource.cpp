#include "LibraryResource.h"

#include "ResourceFileScope.h"

namespace LibraryResource {

namespace {
// Restores the previous resource file however the load ends.
struct Bracket {
    int16_t previous = UsePlugInResFile();
    ~Bracket() { RestoreResFile(previous); }
};
} // namespace

digiext::Handle LoadDetached(uint32_t type, int16_t number)
{
    Bracket bracket;
    const int16_t count = digiext::CountResources(type);
    for (int16_t i = 1; i <= count; ++i) {
        digiext::Handle resource = digiext::GetIndexedResource(type, i);
        if (resource == nullptr)
            continue;
        int16_t id = 0;
        digiext::GetResourceInfo(resource, &id, nullptr, nullptr);
        if (id == number) {
            digiext::DetachResource(resource);
            return resource;
        }
        digiext::ReleaseResource(resource);
    }
    return nullptr;
}

void DrawPicture(digiext::Handle, const Rect&) {}

} // namespace LibraryResource
