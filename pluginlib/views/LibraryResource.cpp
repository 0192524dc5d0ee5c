/*
 * Loads resources from the plug-in's own resource file. A scoped bracket switches to that file and
 * restores the previous one when the load returns or throws. The loaded block is detached, so the
 * caller owns it, and drawing passes straight to the host.
 */
#include "LibraryResource.h"

#include "ResourceFileScope.h"
#include "hostlibs/HostDrawing.h"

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
    digiext::Handle resource = digiext::GetResource(type, number);
    if (resource != nullptr)
        digiext::DetachResource(resource);
    return resource;
}

void DrawPicture(digiext::Handle picture, const Rect& rectangle)
{
    digiext::DrawPicture(picture, rectangle);
}

} // namespace LibraryResource
