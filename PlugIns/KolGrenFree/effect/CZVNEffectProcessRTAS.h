#pragma once
#include "CEffectProcessRTAS.h"
#include "CZVNEffectProcessSpecific.h"

#include <cstdint>
#include <memory>

class CEffectProcess;

/**
 * The real-time process of the types 'kgf1' (two channels) and 'kgf2' (one
 * channel): one DSP block per host buffer. `Render` runs on the host's
 * [audio thread]; the rest on the [main thread].
 */
class CZVNEffectProcessRTAS : public CZVNEffectProcessSpecific, public CEffectProcessRTAS {
public:
    CZVNEffectProcessRTAS();
    ~CZVNEffectProcessRTAS() override;

    /** The library's render callback: `RenderRTAS`. */
    void Render(float** inputs, float** outputs, int32_t frames) noexcept override;
    /** One host buffer. A one-channel process gives the DSP its input as
     *  both inputs and a scratch buffer as the second output (grown, zeroed,
     *  when a longer buffer arrives). Answers the channel count. */
    int32_t RenderRTAS(float* in[2], float* out[2], int32_t frames) noexcept;

private:
    std::unique_ptr<float[]> scratch_;
    int32_t scratchFrames_ = 0;
};

/** Factory of the real-time types: a new process as its library part, or
 *  null when it cannot be made. */
CEffectProcess* CreateProcessRTAS();
