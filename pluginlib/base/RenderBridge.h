#pragma once
// What the host and the library agree on to render an instance through the
// host's plug-in model. Record words are pointer-sized.
#include <cstddef>
#include <cstdint>
#include <cstring>

/** A render routine as the host calls it: (instance record, render
 *  information) -> a count (0 = rendered). Instance record: word 2 points at
 *  the host's copy of the custom data block, from word 3 on one slot per
 *  port (main inputs, the side-chain input when there is one, outputs), each
 *  pointing at the place that holds that port's buffer pointer. Render
 *  information: word 3 the buffer outputs get when rendering fails, word 21
 *  handed to the process by the tolerant routine, word 22 the sample count. */
using PlugInRenderRoutine = intptr_t (*)(intptr_t* instanceRecord, intptr_t* renderInfo);

/** The custom data block as the host's copy holds it: the fields of
 *  S_RTASP_CustomDataAdmin packed in their order. The three pointers are
 *  pointer-sized; the counts are 32-bit. */
struct RenderCustomData {
    void* process; ///< the CProcess the adaptor serves
    intptr_t* inputConnections; ///< array of connection-record pointers
    intptr_t* outputConnections; ///< array of connection-record pointers
    int32_t mainInputs;
    int32_t outputs;
    int32_t sideChainInput; ///< 0 = none, else the side-chain port's number
    int32_t hostSampleCount; ///< non-zero: render information word 22 is the sample count
};
static_assert(offsetof(RenderCustomData, inputConnections) == sizeof(void*));
static_assert(offsetof(RenderCustomData, mainInputs) == 3 * sizeof(void*));
static_assert(sizeof(RenderCustomData) == 3 * sizeof(void*) + 4 * sizeof(int32_t));

/** Copies a custom data block (which the host may keep without alignment)
 *  into the record form. Any thread. */
inline RenderCustomData ReadRenderCustomData(const void* block) noexcept
{
    RenderCustomData data;
    std::memcpy(&data, block, sizeof data);
    return data;
}

/** Render-information words. */
enum RenderInfoWord : int {
    kRenderFallbackBuffer = 3,
    kRenderToleranceWord = 21,
    kRenderSampleCount = 22,
    kRenderInfoWords = 24
};

/** Words of a connection record: the channel's buffer (float*) and its frame
 *  count; words 6 and 7 are copied from the first input to every output
 *  offline. */
enum ConnectionWord : int { kConnBuffer = 4, kConnFrames = 5, kConnWord6 = 6, kConnWord7 = 7, kConnWords = 8 };
