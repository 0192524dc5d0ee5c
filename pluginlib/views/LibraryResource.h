#pragma once
// Resources of the library's resource file as the views load them: each load
// runs inside the library's resource-file bracket and hands back a block that
// the caller owns (detached from the file, so closing the file keeps it).
// [main thread]
#include <cstdint>

#include "hostlibs/DigiExt.h"
#include "hostlibs/HostPort.h"

namespace LibraryResource {

constexpr uint32_t kPicture = 0x50494354; // 'PICT'
constexpr uint32_t kItemList = 0x4449544C; // 'DITL'
constexpr uint32_t kDialog = 0x444C4F47; // 'DLOG'
constexpr uint32_t kIcon = 0x49434F4E; // 'ICON'
constexpr uint32_t kStringList = 0x53544523; // 'STR#'

/** Resource `number` of `type`, detached; null when the file has none.
 *  A resource file that cannot be opened throws CDAEError -7400. */
digiext::Handle LoadDetached(uint32_t type, int16_t number);

/** Draws picture data scaled into a rectangle of the current port. */
void DrawPicture(digiext::Handle picture, const Rect& rectangle);

} // namespace LibraryResource
