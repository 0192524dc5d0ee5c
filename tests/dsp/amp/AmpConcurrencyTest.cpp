// Threads that meet in the amplifier: a user-interface thread writing
// parameters while the audio thread processes, and two instances sharing the
// impulse-response sets while one of them changes its rate. Meant to run under
// ThreadSanitizer and AddressSanitizer as well.
#include "AmpTestSupport.h"

#include "CZVNMesaBoogieDualRectFreeDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// What a stretch of rendering gave: whether every sample was finite, and
// its loudest sample.
struct Rendered {
    bool finite = true;
    float peak = 0.0f;
};

Rendered RenderBlocks(AmpRig& rig, int blocks, int32_t frames, double rate)
{
    const std::vector<float> tone = kgtest::PluckedTone(rate, 0.05);
    std::vector<float> a(frames), b(frames), outL(frames), outR(frames);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    Rendered r;
    for (int k = 0; k < blocks; ++k) {
        for (int32_t i = 0; i < frames; ++i)
            a[i] = b[i] = tone[(size_t(k) * frames + i) % tone.size()];
        rig.Process(in, out, frames);
        for (int32_t i = 0; i < frames; ++i) {
            r.finite = r.finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
            r.peak = std::max({r.peak, std::fabs(outL[i]), std::fabs(outR[i])});
        }
    }
    return r;
}

// The amplifier keeps playing, audible and bounded, while a user-interface
// thread writes parameters, and the last writes are the ones it ends up
// applying (a lost "apply" request would leave it on older values).
TEST(AmpConcurrency, ParameterWritesDuringProcessing)
{
    AmpRig rig(kgtest::BuildTreeFolders());
    std::atomic<bool> done{false};
    std::thread ui([&] {
        int k = 0;
        while (!done.load()) {
            rig.SetParameterNormalized(29, (k % 10) / 10.0); // Gain
            rig.SetParameterNormalized(10, (k % 7) / 7.0); // Left Distance (speaker)
            rig.SetParameterNormalized(28, double(k % 5) / 4.0); // Channel
            rig.Model().SetInputMode(k % 3);
            if (k % 50 == 0)
                rig.LoadPreset(k % 100 == 0 ? "Red Lead" : "Clean");
            ++k;
            std::this_thread::yield();
        }
        rig.SetParameterNormalized(28, 0.75); // Channel 3
        rig.Model().SetInputMode(CZVNDSPGMAAlgInterface::kInputRight);
    });
    const Rendered during = RenderBlocks(rig, 120, 128, 44100.0);
    done = true;
    ui.join();
    EXPECT_TRUE(during.finite);
    EXPECT_GT(during.peak, 0.05f) << "the amplifier went silent";
    EXPECT_LT(during.peak, 16.0f);

    const Rendered after = RenderBlocks(rig, 2, 128, 44100.0);
    EXPECT_TRUE(after.finite);
    EXPECT_EQ(rig.Model().GetChannel(), 3);
    EXPECT_EQ(rig.Model().GetLeftInputGain(), 0.0f);
    EXPECT_EQ(rig.Model().GetRightInputGain(), 1.0f);
}

TEST(AmpConcurrency, SharedResponseSetsSurviveARateChangeOfAnotherInstance)
{
    AmpRig first(kgtest::BuildTreeFolders());
    AmpRig second(kgtest::BuildTreeFolders());
    std::atomic<bool> finiteFirst{true};
    std::thread audio1([&] {
        for (int round = 0; round < 4; ++round) {
            first.SetSampleRate(round % 2 == 0 ? 48000.0 : 44100.0);
            if (!RenderBlocks(first, 10, 256, 48000.0).finite)
                finiteFirst = false;
        }
    });
    // The second instance moves its microphone all the time, so that it looks
    // responses up while the first prepares the sets for another rate.
    bool finiteSecond = true;
    for (int k = 0; k < 40; ++k) {
        second.SetParameterNormalized(18, (k % 9) / 9.0); // Right Distance
        second.SetParameterNormalized(8, (k % 4) / 4.0); // Left X Position
        finiteSecond = RenderBlocks(second, 2, 256, 44100.0).finite && finiteSecond;
    }
    audio1.join();
    EXPECT_TRUE(finiteFirst.load());
    EXPECT_TRUE(finiteSecond);
}

} // namespace
