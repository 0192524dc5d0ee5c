// Threads that meet in the amplifier: a user-interface thread writing
// parameters while the audio thread processes, and two instances sharing the
// impulse-response sets while one of them changes its rate. Meant to run under
// ThreadSanitizer and AddressSanitizer as well; the checks here are that
// everything stays finite and nothing crashes.
#include "AmpTestSupport.h"

#include "CZVNMesaBoogieDualRectFreeDSP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

bool RenderBlocks(AmpRig& rig, int blocks, int32_t frames, double rate)
{
    const std::vector<float> tone = kgtest::PluckedTone(rate, 0.05);
    std::vector<float> a(frames), b(frames), outL(frames), outR(frames);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    bool finite = true;
    for (int k = 0; k < blocks; ++k) {
        for (int32_t i = 0; i < frames; ++i)
            a[i] = b[i] = tone[(size_t(k) * frames + i) % tone.size()];
        rig.Process(in, out, frames);
        for (int32_t i = 0; i < frames; ++i)
            finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
    }
    return finite;
}

TEST(AmpConcurrency, ParameterWritesDuringProcessing)
{
    AmpRig rig(kgtest::BuildTreeFolders());
    std::atomic<bool> done{false};
    std::thread ui([&] {
        int k = 0;
        while (!done.load()) {
            rig.SetParameterNormalized(29, (k % 10) / 10.0);      // Gain
            rig.SetParameterNormalized(10, (k % 7) / 7.0);        // Left Distance (speaker)
            rig.SetParameterNormalized(28, double(k % 5) / 4.0);  // Channel
            rig.Model().SetInputMode(k % 3);
            if (k % 50 == 0)
                rig.LoadPreset(k % 100 == 0 ? "Red Lead" : "Clean");
            ++k;
            std::this_thread::yield();
        }
    });
    const bool finite = RenderBlocks(rig, 120, 128, 44100.0);
    done = true;
    ui.join();
    EXPECT_TRUE(finite);
}

TEST(AmpConcurrency, SharedResponseSetsSurviveARateChangeOfAnotherInstance)
{
    AmpRig first(kgtest::BuildTreeFolders());
    AmpRig second(kgtest::BuildTreeFolders());
    std::atomic<bool> finiteFirst{true};
    std::thread audio1([&] {
        for (int round = 0; round < 4; ++round) {
            first.SetSampleRate(round % 2 == 0 ? 48000.0 : 44100.0);
            if (!RenderBlocks(first, 10, 256, 48000.0))
                finiteFirst = false;
        }
    });
    // The second instance moves its microphone all the time, so that it looks
    // responses up while the first prepares the sets for another rate.
    bool finiteSecond = true;
    for (int k = 0; k < 40; ++k) {
        second.SetParameterNormalized(18, (k % 9) / 9.0); // Right Distance
        second.SetParameterNormalized(8, (k % 4) / 4.0);  // Left X Position
        finiteSecond = RenderBlocks(second, 2, 256, 44100.0) && finiteSecond;
    }
    audio1.join();
    EXPECT_TRUE(finiteFirst.load());
    EXPECT_TRUE(finiteSecond);
}

} // namespace
