/*
 * Real-time rendering, one DSP call per host buffer. Render shapes the host's channel arrays into
 * the two-input, two-output form the DSP takes. RenderRTAS then fills a one-channel process's
 * second slots from its input and a scratch buffer, runs LearnInputLevel and stores the output
 * peaks.
 */
#include "CZVNEffectProcessRTAS.h"

#include <algorithm>
#include <new>

CZVNEffectProcessRTAS::CZVNEffectProcessRTAS() = default;

CZVNEffectProcessRTAS::~CZVNEffectProcessRTAS() = default;

void CZVNEffectProcessRTAS::Render(float** inputs, float** outputs, int32_t frames) noexcept
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    // With one channel the second input repeats channel 0 and the second output is left null here;
    // RenderRTAS supplies the scratch buffer.
    float* in[2] = {inputs[0], GetChannelCount() > 1 ? inputs[1] : inputs[0]};
    float* out[2] = {outputs[0], GetChannelCount() > 1 ? outputs[1] : nullptr};
    RenderRTAS(in, out, frames);
}

int32_t CZVNEffectProcessRTAS::RenderRTAS(float* in[2], float* out[2], int32_t frames) noexcept
{
    const int32_t channels = GetChannelCount();
    // Without a DSP the host's buffers are left as they are, and the channel count is still
    // answered.
    if (GetAmpModel() == nullptr)
        return channels;
    if (channels == 1) {
        in[1] = in[0];
        if (frames > scratchFrames_) {
            // Only a longer host buffer than any before allocates.
            std::unique_ptr<float[]> grown(new (std::nothrow) float[static_cast<size_t>(frames)]());
            // On allocation failure this buffer is not processed at all, so the DSP never gets a
            // null second output.
            if (!grown)
                return channels;
            scratch_ = std::move(grown);
            scratchFrames_ = frames;
        }
        out[1] = scratch_.get();
    }
    LearnInputLevel(in, out, frames);
    StoreBlockPeaks(outMeters_, std::min(channels, 2));
    return channels;
}

CEffectProcess* CreateProcessRTAS()
{
    return NewProcessOrNull<CZVNEffectProcessRTAS>();
}
