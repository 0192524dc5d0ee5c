#pragma once
#include "CEffectProcessAS.h"
#include "CZVNEffectProcessSpecific.h"

#include <cstdint>
#include <memory>

class CEffectProcess;

/**
 * The offline (AudioSuite) process of the type 'kgf3': renders the region
 * that the host connects in pieces of at most 2048 frames. [main thread] (or
 * the host's offline render thread for `RenderAudioSuite`).
 */
class CZVNEffectProcessAS : public CZVNEffectProcessSpecific, public CEffectProcessAS {
public:
    /** Longest piece handed to the DSP. */
    static constexpr int32_t kPieceFrames = 2048;

    CZVNEffectProcessAS();
    ~CZVNEffectProcessAS() override;

    /** The library's offline render: `RenderAudioSuite`. */
    int32_t RenderOffline(uint8_t bypassed) override;
    /** Renders the connected region; answers its frame count. Stereo when
     *  output 1 is connected; otherwise mono, where the input feeds both DSP
     *  inputs as in the one-channel real-time type. */
    int32_t RenderAudioSuite();

protected:
    /** One piece through the DSP and the learn step. */
    virtual void RenderPiece(float* in[2], float* out[2], int32_t frames) noexcept;

private:
    std::unique_ptr<float[]> work_;
    int32_t workFrames_ = 0;
};

/** Factory of the offline type: a new process as its library part, or null
 *  when it cannot be made. */
CEffectProcess* CreateProcessAS();
