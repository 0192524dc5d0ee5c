#pragma once
#include <cstdint>

/** Host record types that the entry table passes through by address. The
 *  library reads only the words that its operations name, so most stay
 *  opaque here. */
struct Rect;
struct EventRecord;
struct OpaqueGrafPtr;
struct SFicAutoTimeRampData;
struct SFicPlugInChunk;
struct SFicPlugInSpec;
struct SFicTimeCodeInfo;
struct SASPRegion;
struct SFicPlugInStemFormats;
struct SFicPlugInStemInfo;
struct SFileList;
struct IACFUnknown;
struct ComponentRecord;

/** A host point: vertical coordinate in the high 16 bits, horizontal in the low. */
using Point = int32_t;

/** Host memory handle: a pointer to the master pointer of a relocatable block. */
using HostHandle = char**;

/** The host's callback procedure (request number, component, request handle). */
using HostCallbackProc = int16_t (*)(int16_t request, ComponentRecord* component, HostHandle request_block);
