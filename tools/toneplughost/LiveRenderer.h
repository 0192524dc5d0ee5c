#pragma once
// Rendering a real-time instance from an audio thread: every buffer the
// render routine needs is made before the first block, so a block allocates
// nothing, takes no lock and throws nothing.
#include <cstdint>
#include <vector>

#include "PlugInHost.h"

namespace toneplughost {

/** Calls a real-time instance's render routine for blocks of any length up
 *  to the prepared maximum.
 *
 *  An instance that takes the host's sample count renders each block in one
 *  call. One that renders 32 frames per call gets blocks of a multiple of 32
 *  in place; any other block length goes through a 32-frame queue, which
 *  delays the sound by 32 frames while such blocks last.
 *
 *  Threads: Prepare [main thread, never while Render runs]; Render [audio
 *  thread]. */
class LiveRenderer {
public:
    static constexpr int32_t kFixedBlock = 32;
    static constexpr int32_t kMaxChannels = 16;

    /** Makes the buffers for blocks of up to `maxFrames` frames and clears the
     *  queue. Allocates. Throws for a route without a routine or with more
     *  than kMaxChannels inputs or outputs. */
    void Prepare(const RealtimeRoute& route, int32_t maxFrames);

    int32_t Inputs() const noexcept { return route.mainInputs; }
    int32_t Outputs() const noexcept { return route.outputs; }
    int32_t MaxFrames() const noexcept { return maxFrames; }

    /** Renders one block: `inputs` holds Inputs() channel pointers, `outputs`
     *  Outputs(). A block longer than prepared, or a routine that reports a
     *  failure, leaves silence in the outputs and answers false. */
    bool Render(const float* const* inputs, float* const* outputs, int32_t frames) noexcept;

private:
    bool CallRoutine(const float* const* inputs, float* const* outputs, int32_t frames) noexcept;
    bool RenderQueued(const float* const* inputs, float* const* outputs, int32_t frames) noexcept;
    void Silence(float* const* outputs, int32_t frames) const noexcept;

    RealtimeRoute route;
    int32_t maxFrames = 0;
    std::vector<float*> slots; // the pointers the routine reads, one per port
    std::vector<float*> given; // what the slots held before the call
    std::vector<intptr_t> record; // the render record handed to the routine
    std::vector<float> sideChain; // silence for a side-chain input
    std::vector<float> fallback; // the routine's fallback buffer
    std::vector<float> queueIn, queueOut; // 32-frame queues, one row per channel
    std::vector<const float*> queueInPtrs;
    std::vector<float*> queueOutPtrs;
    int32_t queued = 0;
};

} // namespace toneplughost
