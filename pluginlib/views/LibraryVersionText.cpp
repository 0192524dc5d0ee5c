/*
 * Turns the version numbers of the module that holds this code into text. The module is found by
 * the address of one of its own functions, and the four version parts are written as dotted
 * decimals.
 */
#include "LibraryVersionText.h"

#include "ModuleUtilities.h"

#include <cstdio>
#include <cstring>

void FormatVersionText(const uint16_t parts[4], char* buffer, size_t size)
{
    // A null buffer or a zero size writes nothing.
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

bool GetLibraryVersionString(const char* key, char* buffer, size_t size)
{
    if (key == nullptr || buffer == nullptr || size == 0)
        return false;
    const void* self = reinterpret_cast<const void*>(&GetLibraryVersionString);
    if (std::strcmp(key, "FileVersion") == 0) {
        uint16_t parts[4] = {};
        if (!GetModuleFileVersion(self, parts))
            return false;
        FormatVersionText(parts, buffer, size);
        return true;
    }
    if (std::strcmp(key, "LegalCopyright") == 0)
        return GetModuleLegalCopyright(self, buffer, size);
    return false;
}
