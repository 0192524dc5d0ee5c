// Input-level learning on the render thread while the main thread sets
// controls, idles and reads parameters and meters the way the host and the
// editor do. Run under ThreadSanitizer it shows the hand-over of learned
// control changes is free of data races; in any build it checks the state
// the two threads leave behind.
#include "CZVNEffectProcessRTAS.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "ControlValueMapping.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

/** A real-time stereo process with its controls declared, its presets and
 *  settings in a fresh home folder. */
class LearnRTAS : public CZVNEffectProcessRTAS {
public:
    LearnRTAS()
    {
        inputCount = 2;
        outputCount = 2;
        CreateControls();
    }
};

constexpr int32_t kBlock = 2048;
constexpr int32_t kQualityIndex = ParameterId(AmpParameter::Quality);
constexpr int32_t kLearnIndex = ParameterId(AmpParameter::Learn);
constexpr int32_t kLevelId = CZVNEffectProcessSpecific::kInputLevelId; // Master Output
constexpr int32_t kReverbId = 26;
constexpr int32_t kGainId = 29;
// The DSP's level report is a peak held over about a second of blocks; the
// first phase ends with more than that of quiet input, so the second phase
// starts without a clip in its history.
constexpr int32_t kLoudBlocksFirst = 8;
constexpr int32_t kFirstPhaseBlocks = 34;
constexpr int32_t kQuietBlocksSecond = 24;
// Silent blocks between the phases let the cabinet's tail of the first
// phase (played at levels up to +18 dB) die away before the second starts.
constexpr int32_t kSilentBlocks = 3;
constexpr float kQuiet = 0.02f;
constexpr float kLoud = 1.0f;
// Master Output at -5 dB: the quiet input's level report (about 0.2, below
// 0.707) makes learning raise the level by close to 3 dB, after which the
// loud input (a saturated peak of about 1.1) clips and learning lowers it.
constexpr float kSecondPhaseLevel = 35.0f / 60.0f;

float LibraryValue(LearnRTAS& p, int32_t index)
{
    int32_t value = 0;
    p.GetControlValue(index, &value);
    return ControlValueToFloat(value);
}

/** Stage hand-shake between the two threads; the waits spin, so nothing in
 *  the test depends on timing. */
void WaitFor(const std::atomic<int32_t>& stage, int32_t value)
{
    while (stage.load(std::memory_order_acquire) < value)
        std::this_thread::yield();
}

} // namespace

TEST(EffectLearnConcurrency, LearnOnTheRenderThreadWhileTheEditorSetsControls)
{
    kgtest::TempDir home;
    kgtest::ScopedEnv homeEnv("HOME", home.path().string());
    kgtest::ScopedEnv configEnv("XDG_CONFIG_HOME", (home.path() / "config").string());
    kgtest::ScopedEnv configDirsEnv("XDG_CONFIG_DIRS", (home.path() / "etc").string());

    LearnRTAS p;
    ASSERT_NE(p.GetAmpModel(), nullptr);
    CZVNMesaBoogieDualRectFreeDSP& dsp = *p.GetAmpModel();
    CZVNDSPParameter& level = *dsp.FindParameter(kLevelId);
    // No reverb: its tail would carry the first phase's levels into the
    // second phase's level report.
    p.SetParameter(kReverbId, 0.0f);
    p.SetParameter(kLearnIndex, 1.0f);
    ASSERT_TRUE(p.IsLearning());

    // Stages: 1 render finished the first phase, 2 main turned Learn off,
    // 3 render saw it off, 4 main turned Learn on again, 5 render finished.
    std::atomic<int32_t> stage{0};
    std::atomic<int32_t> blocksRendered{0};

    // Results of the render thread, read after the join.
    bool finite = true;
    int32_t learnLength = 0;
    int32_t endedAfter = -1;
    std::vector<double> secondPhaseLevels;

    std::thread render([&] {
        std::vector<float> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
        int64_t t = 0;
        auto block = [&](float amplitude) {
            for (int32_t i = 0; i < kBlock; ++i, ++t)
                l[i] = r[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 110.0 * t / 44100.0));
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            p.Render(in, out, kBlock);
            for (int32_t i = 0; i < kBlock; ++i)
                finite = finite && std::isfinite(ol[i]) && std::isfinite(orr[i]);
            blocksRendered.fetch_add(1, std::memory_order_release);
        };
        // Loud then quiet while the main thread changes everything.
        for (int32_t b = 0; b < kFirstPhaseBlocks; ++b)
            block(b < kLoudBlocksFirst ? kLoud : kQuiet);
        stage.store(1, std::memory_order_release);
        WaitFor(stage, 2);
        // Silent blocks with Learn off end the run on this thread too.
        for (int32_t b = 0; b < kSilentBlocks; ++b)
            block(0.0f);
        stage.store(3, std::memory_order_release);
        WaitFor(stage, 4);
        // A run of its own: quiet (learning raises the level), then loud
        // (learning lowers it), until learning ends by itself.
        learnLength = dsp.GetLearnLengthBlocks();
        for (int32_t b = 0; b < learnLength + 3; ++b) {
            block(b < kQuietBlocksSecond ? kQuiet : kLoud);
            secondPhaseLevels.push_back(level.GetValue());
            if (endedAfter < 0 && !p.IsLearning())
                endedAfter = b + 1;
        }
        stage.store(5, std::memory_order_release);
    });

    // What the host and the editor do on the main thread meanwhile.
    int32_t meters[2] = {0, 0};
    uint8_t clips[2] = {0, 0};
    int32_t i = 0;
    auto readBack = [&] {
        p.Idle();
        const double shown = p.GetParameter(kLevelId);
        EXPECT_GE(shown, 0.0);
        EXPECT_LE(shown, 1.0);
        (void)p.GetParameter(kLearnIndex);
        (void)p.IsLearning();
        EXPECT_EQ(p.GetMeters(meters, clips), 2);
    };
    const float qualities[] = {0.0f, 0.5f, 1.0f, 0.5f};
    while (stage.load(std::memory_order_acquire) < 1) {
        const float x = static_cast<float>((i * 37) % 101) / 100.0f;
        if (i % 2 == 0)
            p.SetControlValue(kLevelId, FloatToControlValue(x));
        else
            p.SetParameter(kLevelId, x);
        p.SetParameter(kGainId, 1.0f - x);
        p.SetControlValue(kLearnIndex, FloatToControlValue(i % 3 == 2 ? 0.0f : 1.0f));
        if (i % 5 == 0)
            p.SetParameter(kQualityIndex, qualities[(i / 5) % 4]);
        readBack();
        ++i;
        std::this_thread::yield();
    }
    const int32_t firstPhaseIterations = i;

    // A fresh learn run from a known level, at the lowest quality.
    p.SetParameter(kLearnIndex, 0.0f);
    p.Idle();
    p.SetParameter(kGainId, 0.5f);
    p.SetParameter(kLevelId, kSecondPhaseLevel);
    const double secondPhaseStart = level.GetValue();
    stage.store(2, std::memory_order_release);
    WaitFor(stage, 3);
    // A change of quality resets the chain at the next block, which also
    // starts a new second of the level report: the second run's first block
    // opens it, so no peak of the first phase or its tail counts.
    p.SetParameter(kQualityIndex, 0.5f);
    p.SetParameter(kQualityIndex, 0.0f);
    p.SetParameter(kLearnIndex, 1.0f);
    stage.store(4, std::memory_order_release);

    // The editor keeps idling, reading and turning the Gain knob a little;
    // learning alone moves the level now.
    while (stage.load(std::memory_order_acquire) < 5) {
        p.SetParameter(kGainId, 0.5f);
        p.SetParameter(kQualityIndex, 0.0f);
        readBack();
        ++i;
        std::this_thread::yield();
    }
    render.join();

    EXPECT_GT(firstPhaseIterations, 0);
    EXPECT_EQ(blocksRendered.load(), kFirstPhaseBlocks + kSilentBlocks + learnLength + 3);
    EXPECT_TRUE(finite) << "every output sample is finite";

    // Both ways in the second run: up while quiet, down once loud.
    ASSERT_EQ(secondPhaseLevels.size(), static_cast<size_t>(learnLength + 3));
    const double quietPeak =
        *std::max_element(secondPhaseLevels.begin(), secondPhaseLevels.begin() + kQuietBlocksSecond);
    EXPECT_GT(quietPeak, secondPhaseStart) << "a quiet input raises the level";
    EXPECT_LT(secondPhaseLevels.back(), quietPeak) << "a clipping input lowers it";
    EXPECT_GE(secondPhaseLevels.back(), level.GetMinimum());

    // Learning ended by itself after the learn length, on both sides.
    EXPECT_GT(learnLength, kQuietBlocksSecond);
    EXPECT_EQ(endedAfter, learnLength + 1);
    EXPECT_FALSE(p.IsLearning());
    EXPECT_FALSE(dsp.IsLearning());

    // After a last idle the library's controls show what the DSP uses.
    p.Idle();
    EXPECT_LT(LibraryValue(p, kLearnIndex), 0.5f);
    EXPECT_NEAR(LibraryValue(p, kLevelId), level.GetNormalized(), 1e-6);
    EXPECT_NEAR(p.GetParameter(kLevelId), level.GetNormalized(), 1e-6);
    EXPECT_NEAR(level.ToNormalized(level.GetValue()), level.GetNormalized(), 1e-6)
        << "the DSP's value and normalised value are one pair";
    EXPECT_NEAR(secondPhaseLevels.back(), level.GetValue(), 1e-9);
}
