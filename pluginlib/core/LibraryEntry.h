#pragma once
#include <cstdint>

#include "PluginExport.h"

class CProcessGroupInterface;
class CEffectGroup;

/** The product's group factory, supplied by the effect layer that is linked
 *  into the library: a new effect group, or null. */
CEffectGroup* CreateEffectGroup();

/** Reasons of the library entry routine. */
enum class LibraryEntryReason { ProcessAttach, ProcessDetach, ThreadAttach, ThreadDetach };

/** The library entry routine: on attach it lets the host take the open and
 *  close procedures, or opens the library itself; 1 = TRUE, 0 = FALSE.
 *  On Linux nothing runs it implicitly: a host drives open and close through
 *  `WinPlugInOpen` and `WinPlugInClose`. [main thread] */
int32_t LibraryEntry(LibraryEntryReason reason);

/** The open procedure: the first open creates and initialises the group;
 *  later opens only count. 0 = success. [main thread] */
int16_t PlugInOpen();

/** Deletes the effect group. [main thread] */
void PlugInTeardown();

/** The library's one effect group; null when there is none. Any thread. */
CProcessGroupInterface* GetEffectGroup();

/** Whether the last `WinPlugInOpen` carried interface version 73. */
bool GetWinPlugInOpenFlag();

/** True when the library was opened through `WinPlugInOpen`, or counts as
 *  such (`SetOpenedThroughHostOverride`). */
bool IsOpenedThroughWinPlugInOpen();

namespace digiext {
struct FileSpec;
}

/** The host's file reference of the library's module file, built on
 *  first use; the resource-file scope opens the library's resources through
 *  it. [main thread] */
const digiext::FileSpec* GetPlugInResourceFileSpec();
/** Stores a given file reference as the library's resource file (it
 *  then counts as built). Null is ignored. [main thread] */
void SetPlugInResourceFileSpec(const digiext::FileSpec* spec);
/** Lets the library count as opened through the host's open routine (or no
 *  longer, unless it was); answers the flag. [main thread] */
bool SetOpenedThroughHostOverride(bool flag);

/** The resource file beside the library: its path with ".rsr" appended. */
const char* GetPlugInResourceFilePath();

/** Byte-order conversion of the library's resources ('cfrg' and 'thng');
 *  1 when the type was converted. */
int32_t SwapResourceBytes(void* context, uint32_t type, int32_t id, void* data);

/** The interface version that `WinPlugInOpen` accepts. */
constexpr int32_t kPlugInInterfaceVersion = 73;

extern "C" {
/** Opens the library for a host of the given interface version: -1 for any
 *  version but 73, else the open result. */
KG_PLUGIN_EXPORT int32_t WinPlugInOpen(int32_t version);
/** Closes the library once; the last close deletes the group. Returns 0. */
KG_PLUGIN_EXPORT int32_t WinPlugInClose();
/** Creates and initialises the effect group; the argument is not read. */
KG_PLUGIN_EXPORT int16_t NewPlugIn(uint32_t unused);
}
