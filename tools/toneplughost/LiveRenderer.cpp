/*
 * Prepare checks a route and allocates every buffer its render routine touches, and Render then
 * chooses a path per block: one call when the instance takes the host's sample count, 32-frame
 * calls in place for a multiple of 32, or the 32-frame queue in RenderQueued for any other length.
 * Every path ends in CallRoutine, which fills the port slots and calls the routine with a fresh
 * info array. A nonzero result, or a slot the routine repointed, counts as a failure and silences
 * the outputs.
 */
#include "LiveRenderer.h"

#include <algorithm>
#include <string>

#include "PlugInHostError.h"
#include "RenderBridge.h"

namespace toneplughost {

void LiveRenderer::Prepare(const RealtimeRoute& newRoute, int32_t newMaxFrames)
{
    if (newRoute.routine == nullptr || newRoute.mainInputs > kMaxChannels || newRoute.outputs > kMaxChannels ||
        newRoute.mainInputs < 0 || newRoute.outputs < 0)
        throw PlugInHostError("the instance's real-time ports cannot be rendered live (" +
                              std::to_string(newRoute.mainInputs) + " inputs, " + std::to_string(newRoute.outputs) +
                              " outputs)");
    route = newRoute;
    // Raised to at least kFixedBlock so the side-chain and fallback buffers always hold one
    // 32-frame call: a request for 16 frames prepares 32.
    maxFrames = std::max(newMaxFrames, kFixedBlock);
    const int32_t ports = route.mainInputs + route.sideChainInputs + route.outputs;
    slots.assign(size_t(ports), nullptr);
    given.assign(size_t(ports), nullptr);
    // Words 0 and 1 stay zero, word 2 carries the custom data and word 3+p holds the address of
    // slot p. Reassigning slots moves them, so these addresses are rebuilt on every Prepare.
    record.assign(size_t(3 + ports), 0);
    record[2] = reinterpret_cast<intptr_t>(route.customData);
    for (int32_t p = 0; p < ports; ++p)
        record[size_t(3 + p)] = reinterpret_cast<intptr_t>(&slots[size_t(p)]);
    sideChain.assign(size_t(maxFrames), 0.0f);
    fallback.assign(size_t(maxFrames), 0.0f);
    queueIn.assign(size_t(route.mainInputs) * kFixedBlock, 0.0f);
    queueOut.assign(size_t(route.outputs) * kFixedBlock, 0.0f);
    queueInPtrs.resize(size_t(route.mainInputs));
    queueOutPtrs.resize(size_t(route.outputs));
    for (int32_t c = 0; c < route.mainInputs; ++c)
        queueInPtrs[size_t(c)] = queueIn.data() + size_t(c) * kFixedBlock;
    for (int32_t c = 0; c < route.outputs; ++c)
        queueOutPtrs[size_t(c)] = queueOut.data() + size_t(c) * kFixedBlock;
    // queueOut was just zeroed, so the first 32 frames that leave the queue are silence.
    queued = 0;
}

bool LiveRenderer::Render(const float* const* inputs, float* const* outputs, int32_t frames) noexcept
{
    // A zero-length block does nothing and answers true; a negative or over-long block answers
    // false with silence.
    if (route.routine == nullptr || frames <= 0 || frames > maxFrames) {
        Silence(outputs, frames);
        return frames == 0;
    }
    if (route.hostSampleCount)
        return CallRoutine(inputs, outputs, frames);
    // 96 frames make three in-place calls at offsets 0, 32 and 64, while 100 frames go through the
    // queue.
    if (frames % kFixedBlock != 0)
        return RenderQueued(inputs, outputs, frames);
    for (int32_t done = 0; done < frames; done += kFixedBlock) {
        const float* in[kMaxChannels];
        float* out[kMaxChannels];
        for (int32_t c = 0; c < route.mainInputs; ++c)
            in[c] = inputs[c] + done;
        for (int32_t c = 0; c < route.outputs; ++c)
            out[c] = outputs[c] + done;
        if (!CallRoutine(in, out, kFixedBlock)) {
            // A failure in a later chunk also silences the chunks already rendered in this block.
            Silence(outputs, frames);
            return false;
        }
    }
    return true;
}

bool LiveRenderer::RenderQueued(const float* const* inputs, float* const* outputs, int32_t frames) noexcept
{
    bool ok = true;
    // Each frame's output is read from the same queue position its input is written to, and that
    // position still holds the previous batch's result, which gives the 32-frame delay.
    for (int32_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < route.mainInputs; ++c)
            queueIn[size_t(c) * kFixedBlock + size_t(queued)] = inputs[c][i];
        for (int32_t c = 0; c < route.outputs; ++c)
            outputs[c][i] = queueOut[size_t(c) * kFixedBlock + size_t(queued)];
        if (++queued == kFixedBlock) {
            queued = 0;
            if (!CallRoutine(queueInPtrs.data(), queueOutPtrs.data(), kFixedBlock)) {
                // After a failed batch, the next 32 frames read from the queue are silence.
                std::fill(queueOut.begin(), queueOut.end(), 0.0f);
                ok = false;
            }
        }
    }
    return ok;
}

bool LiveRenderer::CallRoutine(const float* const* inputs, float* const* outputs, int32_t frames) noexcept
{
    // Slots are filled in port order: the main inputs, the shared silent side-chain buffer, then
    // the outputs.
    int32_t p = 0;
    for (int32_t c = 0; c < route.mainInputs; ++c)
        slots[size_t(p++)] = const_cast<float*>(inputs[c]);
    if (route.sideChainInputs != 0)
        slots[size_t(p++)] = sideChain.data();
    for (int32_t c = 0; c < route.outputs; ++c)
        slots[size_t(p++)] = outputs[c];
    // Keeps a copy of the slots so that a pointer the routine changes can be detected after the
    // call.
    std::copy(slots.begin(), slots.end(), given.begin());
    intptr_t info[kRenderInfoWords] = {};
    info[kRenderFallbackBuffer] = reinterpret_cast<intptr_t>(fallback.data());
    info[kRenderSampleCount] = frames;
    // The routine reports a failure by its result or by pointing the slots
    // at the fallback buffer.
    const intptr_t result = route.routine(record.data(), info);
    if (result == 0 && std::equal(slots.begin(), slots.end(), given.begin()))
        return true;
    Silence(outputs, frames);
    return false;
}

void LiveRenderer::Silence(float* const* outputs, int32_t frames) const noexcept
{
    for (int32_t c = 0; c < route.outputs; ++c)
        std::fill_n(outputs[c], std::max(frames, 0), 0.0f);
}

} // namespace toneplughost
