#pragma once
// Which preset a new plug-in instance starts with. A host may name one of
// the plug-in's presets for the instances it opens (toneplug-host's
// --preset); the library asks through the host callback once the instance's
// controls exist, and selects the preset as its editor's preset menu does.
#include <cstdint>

namespace kg::hostlibs {

/** Host request: the request block is the address of a HostPresetName that
 *  the host fills with the preset's name. An unanswered request, an empty
 *  name or a name the plug-in does not know leaves the instance as the
 *  plug-in starts it. */
inline constexpr int16_t kHostStartPresetRequest = 25;

/** The request block of kHostStartPresetRequest: a NUL-terminated UTF-8
 *  name (a longer one is cut, and then names no preset). */
struct HostPresetName {
    char text[256] = {};
};

} // namespace kg::hostlibs
