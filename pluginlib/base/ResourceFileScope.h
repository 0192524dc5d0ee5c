#pragma once
// Makes the plug-in's own resource file current around a stretch of code.
// Module-wide state without a lock: [main thread], serialised by the host.
#include "hostlibs/DigiExt.h"

#include <cstdint>

/** Where the scope gets the plug-in's file reference (the library entry
 *  installs it; without one the file cannot be opened). */
using PlugInFileSpecSource = const digiext::FileSpec* (*)();
void SetPlugInFileSpecSource(PlugInFileSpecSource source);

/** Fills a file reference from a module path (cut to 255 characters). */
void MakePlugInResourceFileSpec(const char* modulePath, digiext::FileSpec* spec);

/** Opens the plug-in resource file on the outermost use (CDAEError -7400 when
 *  it cannot be opened), makes it current and answers the file that was
 *  current before. */
int16_t UsePlugInResFile();
/** Undoes one UsePlugInResFile: the last one closes the plug-in resource
 *  file; `previous` becomes current again. Extra calls are harmless. */
void RestoreResFile(int16_t previous);
/** Nesting depth (0 when the file is not in use). */
int16_t PlugInResFileDepth();
