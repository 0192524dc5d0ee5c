#pragma once
#include <string_view>

namespace kg::platform {

/** Whether the elements of the XML `text` nest no deeper than `limit`.
 *  Comments, CDATA sections, declarations and quoted attribute values are
 *  skipped; other faults are left for the parser to report. Both programs'
 *  XML readers ask this before parsing, since the parser recurses once per
 *  level. Any thread. */
bool XmlNestsWithin(std::string_view text, int limit);

} // namespace kg::platform
