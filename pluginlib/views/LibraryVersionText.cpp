#include "LibraryVersionText.h"

#include "ModuleUtilities.h"

#include <cstdio>

void FormatVersionText(const uint16_t parts[4], char* buffer, size_t size)
{
    if (buffer && size > 0)
        std::snprintf(buffer, size, "%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
}

void GetLibraryVersionText(char* buffer, size_t size)
{
    uint16_t parts[4] = {};
    if (!GetModuleFileVersion(reinterpret_cast<const void*>(&GetLibraryVersionText), parts))
        parts[0] = parts[1] = parts[2] = parts[3] = 0;
    FormatVersionText(parts, buffer, size);
}
