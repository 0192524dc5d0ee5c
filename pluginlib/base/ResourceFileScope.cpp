/*
 * Counts nested uses of the plug-in's resource file. The outermost UsePlugInResFile opens the file
 * through the installed spec source and makes it current; inner uses only make it current again.
 * Each RestoreResFile makes the previous file current, and the last one closes the plug-in file.
 * The depth and file reference are module state shared by every caller.
 */
#include "ResourceFileScope.h"

#include "LibraryErrors.h"

#include <algorithm>
#include <cstring>

namespace {

PlugInFileSpecSource specSource = nullptr;
int16_t resFileDepth = 0;
int16_t plugInResFile = 0;

} // namespace

void SetPlugInFileSpecSource(PlugInFileSpecSource source)
{
    specSource = source;
}

void MakePlugInResourceFileSpec(const char* modulePath, digiext::FileSpec* spec)
{
    // Zeroing 257 bytes and copying at most 255 keeps the path terminated for CToPascal.
    char buffer[257] = {};
    if (modulePath)
        std::strncpy(buffer, modulePath, 255);
    digiext::CToPascal(buffer);
    std::memset(spec, 0, sizeof *spec);
    digiext::MakeFileSpec(0, 0, reinterpret_cast<const uint8_t*>(buffer), spec);
}

int16_t UsePlugInResFile()
{
    const int16_t previous = digiext::CurrentResFile();
    if (resFileDepth == 0) {
        const digiext::FileSpec* spec = specSource ? specSource() : nullptr;
        plugInResFile = spec ? digiext::OpenResFile(spec) : int16_t(-1);
        // A missing spec source or an open result of zero or less clears the reference and throws
        // through ThrowIfFalse.
        if (plugInResFile <= 0) {
            plugInResFile = 0;
            ThrowIfFalse(false);
        }
        digiext::UseResFile(plugInResFile);
    } else if (previous != plugInResFile) {
        digiext::UseResFile(plugInResFile);
    }
    ++resFileDepth;
    return previous;
}

void RestoreResFile(int16_t previous)
{
    --resFileDepth;
    if (resFileDepth <= 0) {
        resFileDepth = 0;
        // Closed once; an unpaired restore finds nothing left to close.
        if (plugInResFile > 0)
            digiext::CloseResFile(plugInResFile);
        plugInResFile = 0;
    }
    digiext::UseResFile(previous);
}

int16_t PlugInResFileDepth()
{
    return resFileDepth;
}
