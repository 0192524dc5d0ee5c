#pragma once
// The library's own file version as text ("1.2.3.4"), for the version
// tokens of view descriptions. [main thread]
#include <cstddef>
#include <cstdint>

/** Writes the four parts with "%d.%d.%d.%d" (cut to the buffer). */
void FormatVersionText(const uint16_t parts[4], char* buffer, size_t size);
/** The library's own version; all four parts 0 when it cannot be read. */
void GetLibraryVersionText(char* buffer, size_t size);
/** One text of the library's version resource: "FileVersion" (the dotted
 *  version) or "LegalCopyright". False (buffer unchanged) for any other
 *  key or a text that cannot be read. */
bool GetLibraryVersionString(const char* key, char* buffer, size_t size);
