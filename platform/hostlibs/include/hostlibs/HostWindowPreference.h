#pragma once
// Which window the host shows for a plug-in instance. A host may prefer the
// library's generic window (a resource-less window of the instance's
// controls, one row per control) to the plug-in's own editor; the library
// asks through the host callback.
#include <cstdint>

namespace kg::hostlibs {

/** Host request: the request block is the address of an int32_t that the
 *  host sets to 1 when it wants the generic window (an unanswered request
 *  means the plug-in's own editor). */
inline constexpr int16_t kHostGenericWindowRequest = 24;

} // namespace kg::hostlibs
