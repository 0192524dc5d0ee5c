/*
 * Renders an offline region through the amplifier DSP. RenderOffline forwards to RenderAudioSuite,
 * which reads the host's connection records and cuts the region into pieces of at most
 * kPieceFrames. Each piece goes to RenderPiece, which runs LearnInputLevel. After each piece the
 * output peaks are stored and the custom UI gets an idle call. At the end the output records
 * report the rendered count and the input records are set to zero frames.
 */
#include "CZVNEffectProcessAS.h"

#include "RenderBridge.h"

#include <algorithm>
#include <new>

CZVNEffectProcessAS::CZVNEffectProcessAS() = default;

CZVNEffectProcessAS::~CZVNEffectProcessAS() = default;

int32_t CZVNEffectProcessAS::RenderOffline(uint8_t)
{
    // The bypass flag is not read; the region is always rendered.
    return RenderAudioSuite();
}

void CZVNEffectProcessAS::RenderPiece(float* in[2], float* out[2], int32_t frames) noexcept
{
    LearnInputLevel(in, out, frames);
}

int32_t CZVNEffectProcessAS::RenderAudioSuite()
{
    intptr_t* in0 = GetInputConnection(0);
    intptr_t* in1 = GetInputConnection(1);
    intptr_t* out0 = GetOutputConnection(0);
    intptr_t* out1 = GetOutputConnection(1);
    // Without input 0 or output 0 nothing is rendered, and the records are left untouched.
    if (out0 == nullptr || in0 == nullptr)
        return 0;
    // Stereo needs both the second input and the second output; any other mix renders mono from
    // channel 0, and the frame count comes from the input actually used.
    const bool stereo = out1 != nullptr && in1 != nullptr;
    const int32_t n = static_cast<int32_t>(stereo ? in1[kConnFrames] : in0[kConnFrames]);
    // An empty region, or a process whose DSP failed to build, answers 0.
    if (n <= 0 || GetAmpModel() == nullptr)
        return 0;

    float* inL = reinterpret_cast<float*>(in0[kConnBuffer]);
    float* inR = stereo ? reinterpret_cast<float*>(in1[kConnBuffer]) : inL;
    float* outL = reinterpret_cast<float*>(out0[kConnBuffer]);
    float* outR = stereo ? reinterpret_cast<float*>(out1[kConnBuffer]) : nullptr;
    if (!stereo) {
        // The mono work buffer needs one piece at most: a 5000-frame region needs 2048 floats, a
        // 300-frame region needs 300.
        const int32_t first = std::min(n, kPieceFrames);
        if (first > workFrames_) {
            std::unique_ptr<float[]> grown(new (std::nothrow) float[static_cast<size_t>(first)]());
            // On allocation failure the call answers 0 before any piece runs, and the previous
            // buffer is kept.
            if (!grown)
                return 0;
            work_ = std::move(grown);
            workFrames_ = first;
        }
    }

    for (int32_t done = 0; done < n;) {
        // A region of 5000 frames gives pieces of 2048, 2048 and 904.
        const int32_t piece = std::min(n - done, kPieceFrames);
        // A mono region feeds its one input to both DSP inputs, as the
        // one-channel real-time type does, so that every input mode hears it.
        float* in[2] = {inL + done, stereo ? inR + done : inL + done};
        // In mono the DSP's second output starts at the beginning of work_ for every piece, so
        // that channel is overwritten each time and never reaches the host.
        float* out[2] = {outL + done, stereo ? outR + done : work_.get()};
        RenderPiece(in, out, piece);
        StoreBlockPeaks(outMeters_, std::min(GetChannelCount(), 2));
        done += piece;
        CustomUIIdle();
    }

    // Output records report the whole region as written, and input records are marked consumed
    // with 0 frames.
    for (intptr_t* c : {out0, out1})
        if (c != nullptr)
            c[kConnFrames] = n;
    for (intptr_t* c : {in0, in1})
        if (c != nullptr)
            c[kConnFrames] = 0;
    return n;
}

CEffectProcess* CreateProcessAS()
{
    return NewProcessOrNull<CZVNEffectProcessAS>();
}
