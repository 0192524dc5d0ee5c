#pragma once
// The host toolbox layer, one function per role; the comment of each names
// the ordinal under which the host exports it.
#include <cstdint>

namespace digiext {

/** A relocatable memory block: points to a master pointer that points to the
 *  data. */
using Handle = char**;

#pragma pack(push, 2)
/** A host file reference (262 bytes): volume, directory, Pascal name. */
struct FileSpec {
    int16_t volume;
    int32_t directory;
    uint8_t name[256];
};
#pragma pack(pop)
static_assert(sizeof(FileSpec) == 262);

/** Ordinals under which the host exports the roles below. */
enum Ordinal : int32_t {
    kNewHandle = 383,
    kDisposeHandle = 250,
    kLockHandle = 5001,
    kUnlockHandle = 5002,
    kHandleSize = 301,
    kPrepareHandle = 6057,
    kCurrentResFile = 238,
    kUseResFile = 532,
    kOpenResFile = 961,
    kCloseResFile = 229,
    kRegisterResourceFile = 6562,
    kReleaseResourceFile = 6563,
    kMakeFileSpec = 955,
    kNamedResource = 289,
    kIndexedResource = 288,
    kCountResources = 235,
    kResourceInfo = 316,
    kReleaseResource = 455,
    kDetachResource = 242,
    kCToPascal = 7186,
    kPascalToC = 7187,
    kNumberToString = 389,
    kTickCount = 521,
    kTickCount64 = 6526,
    kHostEvent = 267,
    kPendingErrorA = 719,
    kPendingErrorB = 586,
    kDebuggerText = 239,
    kNewHostObject = 387,
    kAttachHostObject = 649,
    kDetachHostObject = 465,
    kDisposeHostObject = 248,
    kSaveHostState = 582,
    kRestoreHostState = 983,
    kSwitchHostState = 982,
    kSwitchHostStateBack = 985,
    kHostRecordBlock = 6500,
};

/** 383: a new block of `size` bytes (contents zero), or null (negative size,
 *  no memory). Any thread, but not real-time safe. */
Handle NewHandle(int32_t size);
/** 250: frees a block; null is ignored. */
void DisposeHandle(Handle handle);
/** 5001: locks a block and answers its data address (null for null). */
char* LockHandle(Handle handle);
/** 5002: unlocks a block. */
void UnlockHandle(Handle handle);
/** 301: the block's size in bytes (0 for null). */
int32_t GetHandleSize(Handle handle);
/** 6057: prepares a block for a long lock; no effect here. */
void PrepareHandle(Handle handle);

/** 238: the current resource file (0 = none). [main thread] */
int16_t CurrentResFile();
/** 532: makes a resource file current. */
void UseResFile(int16_t refNum);
/** 961: opens the resource file of a file reference for reading and
 *  answers its positive reference, or -1. The file's resources come from the
 *  resource store (see HostScript); a file without stored resources opens
 *  empty. */
int16_t OpenResFile(const FileSpec* spec);
/** 229: closes a resource file; a reference that is not open is ignored. */
void CloseResFile(int16_t refNum);

/** Byte-order callback for a registered resource file: (context, type, id,
 *  data); answers 1 when it converted the resource. */
using ResourceSwapProc = int32_t (*)(void* context, uint32_t type, int32_t id, void* data);
/** 6562: registers a resource file by path; the callback is called once per
 *  stored resource of that path with its type and data. Answers 0. */
int16_t RegisterResourceFile(const char* path, ResourceSwapProc swap);
/** 6563: releases a registered resource file. Answers 0, -43 when the path
 *  was not registered. */
int16_t ReleaseResourceFile(const char* path);
/** 955: fills a file reference from a volume, a directory and a Pascal
 *  path name. Answers 0, or -37 for a null or empty name. */
int16_t MakeFileSpec(int16_t volume, int32_t directory, const uint8_t* pascalName, FileSpec* spec);

/** 289: the resource of a type with a Pascal name, searched in the current
 *  file and then the other open files; a new resource handle or null. */
Handle GetNamedResource(uint32_t type, const uint8_t* pascalName);
/** 288: the 1-based index-th resource of a type over the open files. */
Handle GetIndexedResource(uint32_t type, int16_t index);
/** 235: the count of resources of a type over the open files. */
int16_t CountResources(uint32_t type);
/** 316: id, type and Pascal name of a resource handle (outs may be null). */
void GetResourceInfo(Handle resource, int16_t* id, uint32_t* type, uint8_t* pascalName);
/** 455: frees a resource handle (a detached handle is left alone). */
void ReleaseResource(Handle resource);
/** 242: turns a resource handle into a plain block owned by the caller. */
void DetachResource(Handle resource);

/** The resource of a type and number, searched in the current file and
 *  then the other open files: a new resource handle, or null (then
 *  `ResError` answers -192). */
Handle GetResource(uint32_t type, int16_t id);
/** The same, searched in the current resource file only. */
Handle Get1Resource(uint32_t type, int16_t id);
/** The count of resources of a type in the current resource file only. */
int16_t Count1Resources(uint32_t type);
/** The result of the last resource call of this layer: 0, or -192 when a
 *  resource was not found. */
int16_t ResError();
/** Locks and unlocks a resource or block (`LockHandle`, `UnlockHandle`). */
inline char* HLock(Handle handle)
{
    return LockHandle(handle);
}
inline void HUnlock(Handle handle)
{
    UnlockHandle(handle);
}
/** Entry `index` (1-based) of string list 'STR#' `listId` into `out` as a
 *  short string (256 bytes); an empty string when there is none. A list is
 *  a 16-bit count (little-endian) followed by that many short strings. */
void GetIndString(uint8_t* out, int16_t listId, int16_t index);
/** A non-relocatable block of `size` bytes (zeroed), or null. */
void* NewPtr(int32_t size);
void DisposePtr(void* block);
/** A debugger message given as a short string. */
void DebugStr(const uint8_t* shortText);
/** A file reference from a path (volume 0, directory 0, the path as the
 *  name, cut to 255 characters). Answers 0, or -37 for an empty path. */
int16_t MakeFileSpecFromPath(const char* path, FileSpec* spec);

/** 7186: C string to Pascal string in place (at most 255 characters). */
void CToPascal(char* text);
/** 7187: Pascal string to C string in place. */
void PascalToC(uint8_t* text);
/** 389: decimal text of a number as a Pascal string. */
void NumberToString(int32_t value, uint8_t* pascalText);

/** 521: tick count in sixtieths of a second. Any thread. */
uint32_t TickCount();
/** 6526: an increasing 64-bit clock. Any thread. */
uint64_t TickCount64();
/** 267: lets the host process its events (a 16-byte record). */
void HostEvent(int32_t kind, void* record);

/** 719 / 586: the pending host error codes (0 when none). */
int16_t PendingErrorA();
int16_t PendingErrorB();
/** 239: a debugger text (C string). */
void DebuggerText(const char* text);

/** 387: a new host object, or null. */
void* NewHostObject();
/** 649, 465, 248: attach, detach and dispose of a host object. */
void AttachHostObject(void* object);
void DetachHostObject(void* object);
void DisposeHostObject(void* object);
/** 582 / 983: save and restore two words of host state. */
void SaveHostState(int32_t* a, int32_t* b);
void RestoreHostState(int32_t a, int32_t b);
/** 982 / 985: switch the host state to a value (false when refused) and back. */
bool SwitchHostState(int32_t value);
void SwitchHostStateBack(int32_t value);
/** 6500: the host's 32-byte exchange block. */
void* HostRecordBlock();

} // namespace digiext
