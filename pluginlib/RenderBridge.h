#pragma once
// What the host and the library agree on to render an instance through the
// host's plug-in model. Every word is pointer-sized.
#include <cstdint>

/** A render routine as the host calls it: (instance record, render
 *  information) -> a count (0 = rendered). Instance record: word 2 points at
 *  the host's copy of the custom data block, from word 3 on one slot per
 *  port (main inputs, the side-chain input when there is one, outputs), each
 *  pointing at the place that holds that port's buffer pointer. Render
 *  information: word 3 the buffer outputs get when rendering fails, word 21
 *  handed to the process by the tolerant routine, word 22 the sample count. */
using PlugInRenderRoutine = intptr_t (*)(intptr_t* instanceRecord, intptr_t* renderInfo);

/** The seven words of the custom data block. */
enum CustomDataWord : int {
    kCustomProcess = 0,
    kCustomInputConnections = 1,
    kCustomOutputConnections = 2,
    kCustomMainInputs = 3,
    kCustomOutputs = 4,
    kCustomSideChain = 5,
    kCustomHostSampleCount = 6,
    kCustomDataWords = 7,
};

/** Render-information words. */
enum RenderInfoWord : int { kRenderFallbackBuffer = 3, kRenderToleranceWord = 21, kRenderSampleCount = 22, kRenderInfoWords = 24 };

/** Words of an offline connection record: the channel's buffer (float*) and
 *  its frame count; words 6 and 7 are copied from the first input to every
 *  output. */
enum ConnectionWord : int { kConnBuffer = 4, kConnFrames = 5, kConnWord6 = 6, kConnWord7 = 7, kConnWords = 8 };

/** The host's object tracker, handed over by host request 18: the library
 *  registers its plug-in model objects and publishes their state as word
 *  messages. */
struct HostObjectTracker {
    void* context;
    int32_t (*registerObject)(void* context, void* object, int32_t kind);
    int32_t (*unregisterObject)(void* context, void* object);
    int32_t (*publish)(void* context, void* object, const intptr_t* words, int32_t count);
};

/** Host request that hands over the tracker (the request block is the address
 *  of the library's tracker pointer). */
constexpr int16_t kRequestObjectTracker = 18;
/** Tracked kinds. */
constexpr int32_t kTrackedPlugIn = 3;
constexpr int32_t kTrackedWorker = 7;
constexpr int32_t kTrackedCustomData = 8;
