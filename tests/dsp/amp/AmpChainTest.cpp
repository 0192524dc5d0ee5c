#include "AmpTestSupport.h"

#include "CZVNKolGrenFreeParentDSP.h"
#include "CabinetSimulator.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CZVNNNoiseGateDSP.h"
#include "CZVNTubePowerAmps.h"
#include "LevelReportRing.h"
#include "PolyphaseResampler.h"
#include "ReverbImpulse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using kgtest::BuildTreeFolders;
using kgtest::PluckedTone;
using kgtest::RenderMono;

constexpr int32_t kPresence = 25;
constexpr int32_t kReverb = 26;
constexpr int32_t kMasterOutput = 27;
constexpr int32_t kChannel = 28;
constexpr int32_t kGain = 29;
constexpr int32_t kRectifier = 34;

double EnergyDecayDb(const float* x, int n, int at)
{
    double total = 0.0;
    double rest = 0.0;
    for (int i = 0; i < n; ++i) {
        total += double(x[i]) * x[i];
        if (i >= at)
            rest += double(x[i]) * x[i];
    }
    return 10.0 * std::log10(rest / total);
}

TEST(ReverbImpulse, HasTheDocumentedShape)
{
    const float* x = ReverbImpulse::Samples();
    const int n = ReverbImpulse::kLength;
    ASSERT_EQ(n, 132000);
    int peakAt = 0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        sum += double(x[i]) * x[i];
        if (std::fabs(x[i]) > std::fabs(x[peakAt]))
            peakAt = i;
    }
    EXPECT_EQ(peakAt, 3);
    EXPECT_NEAR(x[3], 0.0715f, 1e-6f);
    EXPECT_NEAR(sum, 0.0876, 1e-4);
    EXPECT_NEAR(EnergyDecayDb(x, n, 4410), -5.0, 0.3); // 0.10 s
    EXPECT_NEAR(EnergyDecayDb(x, n, 57771), -35.0, 0.3); // 1.31 s
    EXPECT_NEAR(EnergyDecayDb(x, n, 108486), -60.0, 1.0); // 2.46 s
    for (int i = 108927; i < n; ++i) // 2.47 s to the end
        ASSERT_EQ(x[i], 0.0f) << "at " << i;
}

TEST(LevelReportRing, FollowsTheReportRules)
{
    struct Case {
        std::vector<float> peaks;
        int32_t length;
        float lastReport;
    };
    const Case cases[] = {
        {{1.2f}, 4, 1.2f}, // clipping is reported at once
        {{0.1f, 0.2f, 1.2f}, 3, 0.0f}, // ring wraps on it: max >= 0.707 gives 0
        {{0.1f, 0.3f, 0.2f}, 3, 0.3f}, // too quiet: the second's maximum
        {{0.01f, 0.02f, 0.03f}, 3, 0.0f}, // at or below 0.0316: nothing
        {{0.1f, 0.706f, 0.2f}, 3, 0.706f},
        {{0.1f, 0.707f, 0.2f}, 3, 0.0f},
        {{0.5f, 0.1f}, 3, 0.0f}, // within the second: nothing
    };
    for (const Case& c : cases) {
        LevelReportRing ring;
        ring.SetLength(c.length);
        float report = -1.0f;
        for (float p : c.peaks)
            report = ring.Add(p);
        EXPECT_FLOAT_EQ(report, c.lastReport) << "length " << c.length << ", last peak " << c.peaks.back();
    }
}

TEST(LevelReportRing, StartsAFreshSecondAfterEachWrap)
{
    LevelReportRing ring;
    ring.SetLength(2);
    EXPECT_EQ(ring.Add(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ring.Add(0.1f), 0.5f);
    EXPECT_EQ(ring.Add(0.01f), 0.0f);
    EXPECT_EQ(ring.Add(0.02f), 0.0f); // the 0.5 of the first second is gone
}

TEST(LevelReportRing, ResizeKeepsTheCycleUnderWay)
{
    LevelReportRing ring;
    ring.SetLength(4);
    EXPECT_EQ(ring.Add(0.3f), 0.0f);
    EXPECT_EQ(ring.Add(0.1f), 0.0f);
    ring.Resize(3); // a host block of another size
    EXPECT_FLOAT_EQ(ring.Add(0.1f), 0.3f);
}

TEST(ReverbConversion, CapacityHoldsEverySampleTheConverterWrites)
{
    for (int rate : {8000, 22050, 32000, 48000, 88200, 96000, 176400, 192000, 384000, 705600}) {
        const int32_t capacity = CZVNKolGrenFreeParentDSP::ReverbConversionCapacity(rate);
        std::vector<float> out(static_cast<size_t>(capacity) + 4096, 12345.0f);
        PolyphaseResampler converter(44100, rate);
        const int written = converter.Convert(ReverbImpulse::Samples(), ReverbImpulse::kLength, out.data());
        EXPECT_LE(written, capacity) << rate;
        EXPECT_GE(written, int64_t(132000) * rate / 44100) << rate;
        // The chain converts with the filter for the rate, the whole response.
        PolyphaseResampler chains(44100, rate, PolyphaseResampler::Timing::kTrailing,
                                  PolyphaseResampler::ResponseFilter(rate));
        EXPECT_EQ(chains.ConvertWhole(ReverbImpulse::Samples(), ReverbImpulse::kLength, out.data()), written) << rate;
    }
}

class AmpChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keeper_ = new AmpRig(BuildTreeFolders()); }
    static void TearDownTestSuite()
    {
        delete keeper_;
        keeper_ = nullptr;
    }

    static std::unique_ptr<AmpRig> NewRig() { return std::make_unique<AmpRig>(BuildTreeFolders()); }

    static AmpRig* keeper_;
};

AmpRig* AmpChainTest::keeper_ = nullptr;

TEST_F(AmpChainTest, DataFilesArePresent)
{
    EXPECT_TRUE(keeper_->CabinetLoaded()) << "impulse-response files missing in " << BuildTreeFolders().ir;
}

TEST_F(AmpChainTest, BypassCopiesInputToOutputExactly)
{
    auto rig = NewRig();
    const std::vector<float> tone = PluckedTone(44100.0, 0.05);
    std::vector<float> left(tone);
    std::vector<float> right(tone.size());
    for (size_t i = 0; i < right.size(); ++i)
        right[i] = -0.7f * tone[i] + 1e-30f; // a denormal-sized offset must pass untouched too
    std::vector<float> outL(tone.size(), 9.0f);
    std::vector<float> outR(tone.size(), 9.0f);
    // Process first, so that the bypass also covers the switch from processing.
    rig->Render(left.data(), right.data(), outL.data(), outR.data(), int64_t(tone.size()), 256);
    rig->SetBypass(true);
    std::vector<float> inL(left);
    std::vector<float> inR(right);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    rig->Process(in, out, int32_t(tone.size()));
    for (size_t i = 0; i < tone.size(); ++i) {
        ASSERT_EQ(outL[i], left[i]) << i;
        ASSERT_EQ(outR[i], right[i]) << i;
    }
    const float peakL =
        *std::max_element(left.begin(), left.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(rig->InputMeter()[0], std::fabs(peakL));
    EXPECT_EQ(rig->OutputMeter()[0], rig->InputMeter()[0]);
    EXPECT_EQ(rig->OutputMeter()[1], rig->InputMeter()[1]);
}

TEST_F(AmpChainTest, BypassAfterProcessingClearsTheTails)
{
    // Switching bypass on empties the speaker stage and the reverb, so that
    // switching it off again does not replay the sound from before.
    const std::vector<float> tone = PluckedTone(44100.0, 0.3, 0.5);
    const std::vector<float> settle(44100 / 4, 0.0f); // the tube stages settle, the reverb rings on
    const std::vector<float> after(4096, 0.0f);
    double tail[2] = {0.0, 0.0};
    for (int bypassed = 0; bypassed < 2; ++bypassed) {
        auto rig = NewRig();
        rig->SetParameter(kReverb, 60.0);
        std::vector<float> outL, outR;
        RenderMono(*rig, tone, outL, outR, 512);
        RenderMono(*rig, settle, outL, outR, 512);
        if (bypassed == 1) {
            rig->SetBypass(true);
            for (int k = 0; k < 2; ++k) // only the first of these resets
                RenderMono(*rig, std::vector<float>(512, 0.0f), outL, outR, 512);
            rig->SetBypass(false);
        }
        RenderMono(*rig, after, outL, outR, 512);
        for (size_t i = 0; i < after.size(); ++i)
            tail[bypassed] += double(outL[i]) * outL[i] + double(outR[i]) * outR[i];
    }
    ASSERT_GT(tail[0], 1e-6);
    EXPECT_LT(tail[1], tail[0] * 1e-6);
}

TEST_F(AmpChainTest, DualInputMetersTheSumOfBothChannels)
{
    auto rig = NewRig();
    rig->Model().SetInputMode(CZVNDSPGMAAlgInterface::kInputDual);
    const int32_t n = 256;
    std::vector<float> a(n);
    std::vector<float> b(n);
    std::vector<float> outL(n);
    std::vector<float> outR(n);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};

    rig->SetBypass(true);
    std::fill(a.begin(), a.end(), 0.5f);
    std::fill(b.begin(), b.end(), 0.5f);
    rig->Process(in, out, n);
    EXPECT_EQ(rig->InputMeter()[0], 1.0f);
    EXPECT_EQ(rig->InputMeter()[1], 1.0f);

    // Processing: the meters follow the gate's output, which opens fully on
    // a steady 0.5 within a fraction of a second.
    rig->SetBypass(false);
    for (int block = 0; block < 100; ++block) {
        std::fill(a.begin(), a.end(), 0.5f);
        std::fill(b.begin(), b.end(), 0.5f);
        rig->Process(in, out, n);
    }
    EXPECT_NEAR(rig->InputMeter()[0], 1.0f, 1e-3f);
    EXPECT_NEAR(rig->InputMeter()[1], 1.0f, 1e-3f);

    rig->Model().SetInputMode(CZVNDSPGMAAlgInterface::kInputLeft);
    std::fill(a.begin(), a.end(), 0.5f);
    std::fill(b.begin(), b.end(), 0.5f);
    rig->Process(in, out, n);
    EXPECT_NEAR(rig->InputMeter()[0], 0.5f, 1e-3f);
    EXPECT_NEAR(rig->InputMeter()[1], 0.5f, 1e-3f);
}

// Input Left plays the left input and Right the right one: a tone on the
// chosen side is heard, a tone on the other side is not.
TEST_F(AmpChainTest, LeftAndRightInputPlayOnlyTheirSide)
{
    const std::vector<float> tone = PluckedTone(44100.0, 0.25);
    const std::vector<float> silence(tone.size(), 0.0f);
    auto energy = [&](int32_t mode, bool toneOnLeft) {
        auto rig = NewRig();
        rig->Model().SetInputMode(mode);
        std::vector<float> outL(tone.size()), outR(tone.size());
        rig->Render(toneOnLeft ? tone.data() : silence.data(), toneOnLeft ? silence.data() : tone.data(), outL.data(),
                    outR.data(), int64_t(tone.size()), 512);
        double sum = 0.0;
        for (size_t i = 0; i < tone.size(); ++i)
            sum += double(outL[i]) * outL[i] + double(outR[i]) * outR[i];
        return sum;
    };
    for (const int32_t mode : {CZVNDSPGMAAlgInterface::kInputLeft, CZVNDSPGMAAlgInterface::kInputRight}) {
        const bool left = mode == CZVNDSPGMAAlgInterface::kInputLeft;
        const double heard = energy(mode, left), other = energy(mode, !left);
        EXPECT_GT(heard, 1.0) << "mode " << mode;
        EXPECT_LT(other, heard * 1e-6) << "mode " << mode;
    }
}

int Onset(const std::vector<float>& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            return int(i);
    return -1;
}

TEST_F(AmpChainTest, ReverbRunsOnlyAboveOnePercent)
{
    // The reverb convolver delays its dry path by its 64-sample block, so the
    // output's onset moves by exactly 64 samples when the reverb runs.
    std::vector<float> in(8192, 0.0f);
    const std::vector<float> tone = PluckedTone(44100.0, 0.1, 0.5);
    std::copy(tone.begin(), tone.end(), in.begin() + 2000);
    int onsets[2];
    const double amounts[2] = {0.01, 0.0101};
    for (int k = 0; k < 2; ++k) {
        auto rig = NewRig();
        rig->SetParameterNormalized(kReverb, amounts[k]);
        std::vector<float> outL;
        std::vector<float> outR;
        RenderMono(*rig, in, outL, outR, 512);
        onsets[k] = Onset(outL, 1e-3f);
        EXPECT_EQ(rig->Model().GetReverbAmount(), float(amounts[k]));
    }
    ASSERT_GT(onsets[0], 2000);
    EXPECT_EQ(onsets[1] - onsets[0], 64);
}

TEST_F(AmpChainTest, EveryFactoryPresetRendersAtEveryRateAndQuality)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        const std::vector<float> tone = PluckedTone(rate, 0.12);
        for (int32_t quality : {1, 2, 4}) {
            for (const char* preset : CZVNKolGrenFreeParentDSP::kFactoryPresetNames) {
                auto rig = NewRig();
                ASSERT_TRUE(rig->LoadPreset(preset));
                rig->SetSampleRate(rate);
                rig->SetQuality(quality);
                std::vector<float> outL;
                std::vector<float> outR;
                RenderMono(*rig, tone, outL, outR, 512);
                float peak = 0.0f;
                bool finite = true;
                for (size_t i = 0; i < outL.size(); ++i) {
                    finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
                    peak = std::max({peak, std::fabs(outL[i]), std::fabs(outR[i])});
                }
                SCOPED_TRACE(testing::Message() << preset << " at " << rate << " Hz, quality " << quality);
                EXPECT_TRUE(finite);
                EXPECT_GT(peak, 1e-3f);
                EXPECT_LT(peak, 100.0f);
                EXPECT_EQ(rig->Model().GetCurrentOversampling(), quality);
            }
        }
    }
}

TEST_F(AmpChainTest, PresetRecallReproducesTheSameOutput)
{
    const std::vector<float> tone = PluckedTone(44100.0, 0.15);
    auto fresh = NewRig();
    ASSERT_TRUE(fresh->LoadPreset("Red Lead"));

    auto recalled = NewRig();
    ASSERT_TRUE(recalled->LoadPreset("Orange Xtreme"));
    recalled->SetParameter(kGain, 5.0);
    recalled->SetParameter(kChannel, 1.0);
    ASSERT_TRUE(recalled->LoadPreset("Red Lead"));
    EXPECT_FALSE(recalled->LoadPreset("No Such Preset"));

    const PresetEntry* preset = recalled->Model().GetCurrentPreset();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetName(), "Red Lead");
    int32_t id = CZVNKolGrenFreeParentDSP::kFirstParameterId;
    for (float v : preset->GetValues())
        EXPECT_EQ(recalled->Model().FindParameter(id++)->GetValue(), double(v));

    // Both rigs share the stage library's prototypes; rendering them in
    // turn must not let one disturb the other.
    std::vector<float> aL(tone.size()), aR(tone.size()), bL(tone.size()), bR(tone.size());
    for (size_t pos = 0; pos < tone.size(); pos += 512) {
        const int64_t n = std::min<int64_t>(512, int64_t(tone.size() - pos));
        fresh->Render(tone.data() + pos, tone.data() + pos, aL.data() + pos, aR.data() + pos, n, 512);
        recalled->Render(tone.data() + pos, tone.data() + pos, bL.data() + pos, bR.data() + pos, n, 512);
    }
    EXPECT_EQ(aL, bL);
    EXPECT_EQ(aR, bR);
}

TEST_F(AmpChainTest, RateAndQualityChangesResetAsSpecified)
{
    auto rig = NewRig();
    CZVNMesaBoogieDualRectFreeDSP& m = rig->Model();
    std::vector<float> tone = PluckedTone(44100.0, 0.1);
    tone.resize(10 * 256); // whole blocks of 256 frames
    std::vector<float> outL, outR;
    RenderMono(*rig, tone, outL, outR, 512);
    EXPECT_EQ(m.GetAppliedSampleRate(), 44100.0);
    EXPECT_EQ(m.GetLoadedReverbLength(), 132000);
    EXPECT_EQ(m.GetOutputScaleDivisor(), 115.0);

    struct Step {
        double rate;
        int32_t quality;
    };
    for (const Step s : {Step{48000.0, 1}, Step{48000.0, 2}, Step{96000.0, 4}, Step{44100.0, 1}}) {
        SCOPED_TRACE(testing::Message() << s.rate << " Hz, quality " << s.quality);
        rig->SetSampleRate(s.rate);
        rig->SetQuality(s.quality);
        RenderMono(*rig, tone, outL, outR, 256);
        EXPECT_EQ(m.GetAppliedSampleRate(), s.rate);
        EXPECT_EQ(m.GetCurrentOversampling(), s.quality);
        int expectedLength = 132000;
        if (s.rate != 44100.0) {
            std::vector<float> buf(CZVNKolGrenFreeParentDSP::ReverbConversionCapacity(s.rate));
            PolyphaseResampler converter(44100, int(s.rate));
            expectedLength = converter.Convert(ReverbImpulse::Samples(), 132000, buf.data());
        }
        EXPECT_EQ(m.GetLoadedReverbLength(), expectedLength);
        // The DC blocker runs on the up-sampled signal and keeps its 15 Hz corner there.
        const double t = std::tan(15.0 * M_PI / (s.quality * s.rate));
        EXPECT_DOUBLE_EQ(m.GetDcBlockerA(), (t - 1.0) / (t + 1.0));
        // Counts in blocks follow the 256-frame blocks actually processed.
        EXPECT_EQ(m.GetLevelRingLength(), int32_t(s.rate / 256));
        EXPECT_EQ(m.GetSpeakerThrottleReload(), int32_t(s.rate * 0.1 / 256));
        EXPECT_EQ(m.GetLearnLengthBlocks(), int32_t(s.rate * 5.0 / 256));
        EXPECT_EQ(rig->PowerAmp().GetSampleRate(), s.quality * s.rate);
        EXPECT_EQ(m.GetOutputScaleDivisor(), 115.0);
    }
}

TEST_F(AmpChainTest, SpeakerSetUpWaitsForTheThrottle)
{
    auto rig = NewRig();
    CZVNMesaBoogieDualRectFreeDSP& m = rig->Model();
    const int32_t n = 512;
    std::vector<float> a(n, 0.0f), b(n, 0.0f), outL(n), outR(n);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (int k = 0; k < 4; ++k)
        rig->Process(in, out, n); // reset, first selection and loads
    ASSERT_EQ(rig->Cabinet().PendingChange(), 0);
    const int32_t reload = m.GetSpeakerThrottleReload();
    ASSERT_EQ(reload, int32_t(44100 * 0.1 / n));

    rig->SetParameterNormalized(10, 0.8); // Left Distance
    for (int k = 1; k < reload; ++k) {
        rig->Process(in, out, n);
        EXPECT_TRUE(m.IsApplyPending()) << "block " << k;
        EXPECT_EQ(rig->Cabinet().PendingChange(), 0) << "block " << k;
    }
    rig->Process(in, out, n);
    EXPECT_FALSE(m.IsApplyPending());
    EXPECT_NE(rig->Cabinet().PendingChange(), 0); // both sides selected, loads under way

    // A reset selects at once.
    for (int k = 0; k < 4; ++k)
        rig->Process(in, out, n);
    rig->SetParameterNormalized(18, 0.2); // Right Distance
    rig->SetQuality(2);
    rig->Process(in, out, n);
    EXPECT_FALSE(m.IsApplyPending());
    EXPECT_NE(rig->Cabinet().PendingChange(), 0);
}

TEST_F(AmpChainTest, ImpossibleRatesAndQualitiesAreIgnored)
{
    auto rig = NewRig();
    CZVNMesaBoogieDualRectFreeDSP& m = rig->Model();
    std::vector<float> a(64, 0.1f), b(64, 0.1f), outL(64), outR(64);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (double rate : {0.0, -48000.0, std::nan(""), 1e9})
        m.RequestSampleRate(rate);
    m.SetRequestedOversampling(3);
    m.RaiseApplyResetPending();
    rig->Process(in, out, 64);
    EXPECT_EQ(m.GetAppliedSampleRate(), 44100.0);
    EXPECT_EQ(m.GetCurrentOversampling(), 1);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(std::isfinite(outL[i]));
}

TEST_F(AmpChainTest, ProcessBeforeAnyResetAppliesOneFirst)
{
    auto rig = NewRig();
    CZVNMesaBoogieDualRectFreeDSP& m = rig->Model();
    m.TakeApplyResetPending(); // as if nobody had asked for the first reset
    const int32_t n = 64;
    std::vector<float> a(n, 0.1f), b(n, 0.1f), outL(n), outR(n);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    rig->Process(in, out, n);
    EXPECT_EQ(m.GetLevelRingLength(), int32_t(44100.0 / n));
    EXPECT_EQ(m.GetOutputScaleDivisor(), 115.0);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i]));
}

// Another plug-in upstream may send samples that are no number or absurdly
// large. None of them may poison a filter or stage: the block after finite
// input returns is finite and sounds, and the rest plays as it would have.
TEST_F(AmpChainTest, HostileInputNeverPoisonsTheChain)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float value;
        bool everySample;
    } cases[] = {
        {"one NaN", nan, false},    {"all NaN", nan, true},      {"one +inf", inf, false},  {"all -inf", -inf, true},
        {"one 3e38", 3e38f, false}, {"all -3e38", -3e38f, true}, {"all 1e20", 1e20f, true},
    };
    constexpr int32_t kBlock = 512;
    const std::vector<float> tone = PluckedTone(44100.0, 0.5);
    for (int32_t factor : {1, 4}) {
        std::vector<float> refL, refR;
        auto reference = NewRig();
        reference->SetQuality(factor);
        RenderMono(*reference, tone, refL, refR, kBlock);
        double refTail = 0.0;
        for (size_t i = tone.size() / 2; i < tone.size(); ++i)
            refTail += double(refL[i]) * refL[i];
        for (const auto& c : cases) {
            auto rig = NewRig();
            rig->SetQuality(factor);
            std::vector<float> hostile(tone);
            for (int32_t i = 0; i < kBlock; ++i)
                if (c.everySample || i == kBlock / 3)
                    hostile[size_t(4 * kBlock + i)] = c.value;
            std::vector<float> outL, outR;
            RenderMono(*rig, hostile, outL, outR, kBlock);
            double next = 0.0;
            for (size_t i = 5 * kBlock; i < 6 * kBlock; ++i) {
                ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i]))
                    << c.what << " x" << factor << " at " << i;
                next += double(outL[i]) * outL[i];
            }
            EXPECT_GT(next, 1e-6) << c.what << " x" << factor;
            double tail = 0.0;
            for (size_t i = tone.size() / 2; i < tone.size(); ++i)
                tail += double(outL[i]) * outL[i];
            EXPECT_NEAR(10.0 * std::log10(tail / refTail), 0.0, 3.0) << c.what << " x" << factor;
        }
    }
}

TEST_F(AmpChainTest, LoudOutputIsReportedAsClipping)
{
    auto rig = NewRig();
    ASSERT_TRUE(rig->LoadPreset("Red Lead"));
    rig->SetParameter(kMasterOutput, 20.0);
    const std::vector<float> tone = PluckedTone(44100.0, 0.2, 0.5);
    std::vector<float> a(512), b(512), outL(512), outR(512);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    float largest = 0.0f;
    for (size_t pos = 0; pos + 512 <= tone.size(); pos += 512) {
        std::copy(tone.begin() + pos, tone.begin() + pos + 512, a.begin());
        std::copy(tone.begin() + pos, tone.begin() + pos + 512, b.begin());
        rig->Process(in, out, 512);
        const float peak = std::max(rig->OutputMeter()[0], rig->OutputMeter()[1]);
        const float report = rig->Model().GetLevelReport();
        if (peak >= 1.0f) {
            EXPECT_EQ(report, peak);
        }
        largest = std::max(largest, report);
    }
    EXPECT_GE(largest, 1.0f);
}

TEST_F(AmpChainTest, ChannelSelectsStagesNetworkAndRectifier)
{
    auto rig = NewRig();
    CZVNMesaBoogieDualRectFreeDSP& m = rig->Model();
    std::vector<float> a(64, 0.0f), b(64, 0.0f), outL(64), outR(64);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    struct Case {
        int channel;
        int stages[4];
        double c1, r1;
    };
    const Case cases[] = {
        {0, {0, 2, 4, 5}, 2e-9, 520e3}, {1, {1, 3, 4, 6}, 82e-12, 2.2e6}, {2, {0, 2, 4, 5}, 2e-9, 520e3},
        {3, {0, 2, 4, 5}, 2e-9, 520e3}, {4, {0, 2, 4, 5}, 2e-9, 520e3},
    };
    for (const Case& c : cases) {
        rig->SetParameter(kChannel, c.channel);
        rig->SetParameter(kRectifier, c.channel % 2);
        rig->Process(in, out, 64);
        EXPECT_EQ(m.GetChannel(), c.channel);
        for (int pos = 0; pos < 4; ++pos)
            EXPECT_EQ(m.GetActiveStage(pos), m.GetStage(c.stages[pos])) << "channel " << c.channel << " stage " << pos;
        EXPECT_EQ(m.GetNetworkC1(), c.c1);
        EXPECT_EQ(m.GetNetworkR1(), c.r1);
        EXPECT_EQ(rig->PowerAmp().GetType(), c.channel % 2);
    }
}

TEST_F(AmpChainTest, ParametersFollowTheirTable)
{
    // Ids are the host's control indices and the names and items are shown
    // to the user and kept in settings: each must be exactly as listed. The
    // defaults are the values of the preset "Clean".
    struct Row {
        int32_t id;
        const char* name;
        std::vector<std::string> labels;
        double min, max, step;
        int32_t curve;
        float def;
    };
    const std::vector<std::string> speaker{"Rect 4x12V30 Closed Back"};
    const std::vector<std::string> mic{"Dynamic S57"};
    const Row rows[] = {
        {5, "Input Volume", {"dB"}, -20, 20, 1, 0, 0.0f},
        {6, "Left Speaker Model", speaker, 0, 0, 1, 3, 0.0f},
        {7, "Left Mic Model", mic, 0, 0, 1, 3, 0.0f},
        {8, "Left X Position", {"%"}, 0, 100, 1, 0, 0.0f},
        {9, "Left Y Position", {"%"}, 0, 100, 1, 0, 0.0f},
        {10, "Left Distance", {"%"}, 0, 100, 1, 0, 33.0882f},
        {11, "Left Mic Angle", {"degree"}, 0, 45, 1, 0, 0.0f},
        {12, "Left Speaker Pan", {""}, 0, 100, 1, 0, 51.1232f},
        {13, "Left Speaker Output", {"dB"}, -40, 20, 1, 0, 9.97633f},
        {14, "Right Speaker Model", speaker, 0, 0, 1, 3, 0.0f},
        {15, "Right Mic Model", mic, 0, 0, 1, 3, 0.0f},
        {16, "Right X Position", {"%"}, 0, 100, 1, 0, 0.0f},
        {17, "Right Y Position", {"%"}, 0, 100, 1, 0, 0.0f},
        {18, "Right Distance", {"%"}, 0, 100, 1, 0, 100.0f},
        {19, "Right Mic Angle", {"degree"}, 0, 45, 1, 0, 0.0f},
        {20, "Right Speaker Pan", {""}, 0, 100, 1, 0, 49.655f},
        {21, "Right Speaker Output", {"dB"}, -40, 20, 1, 0, 10.0f},
        {22, "Noise Gate Threshold", {"dB"}, -60, 0, 1, 0, -52.8877f},
        {23, "Noise Gate Release", {"ms"}, 20, 2000, 10, 0, 700.0f},
        {24, "Power Amp type", {"Matched PowerAmp"}, 0, 0, 1, 3, 0.0f},
        {25, "Presence", {"%"}, 0, 100, 1, 0, 49.91f},
        {26, "Reverb", {"%"}, 0, 100, 1, 0, 11.0589f},
        {27, "Master Output", {"dB"}, -40, 20, 1, 0, 1.22137f},
        {28, "Channel", {"OR NORM", "OR CLN", "OR MOD", "RED NORM", "RED VINT"}, 0, 4, 1, 3, 1.0f},
        {29, "Gain", {"%"}, 0, 100, 1, 0, 22.593f},
        {30, "Bass", {"%"}, 0, 100, 1, 0, 0.0f},
        {31, "Middle", {"%"}, 0, 100, 1, 0, 0.0f},
        {32, "Treble", {"%"}, 0, 100, 1, 0, 82.562f},
        {33, "Volume", {"%"}, 0, 100, 1, 0, 66.7852f},
        {34, "Rectifier", {"Semiconductor", "Tube"}, 0, 1, 1, 3, 0.0f},
    };
    CZVNMesaBoogieDualRectFreeDSP& m = keeper_->Model();
    EXPECT_EQ(m.GetName(), "Rect HiGain");
    ASSERT_EQ(m.GetParameterCount(), 30);
    for (const Row& r : rows) {
        const CZVNDSPParameter* p = m.FindParameter(r.id);
        ASSERT_NE(p, nullptr) << r.id;
        EXPECT_EQ(p->GetName(), r.name) << r.id;
        EXPECT_EQ(p->GetLabels(), r.labels) << r.name;
        EXPECT_EQ(p->GetMinimum(), r.min) << r.name;
        EXPECT_EQ(p->GetMaximum(), r.max) << r.name;
        EXPECT_EQ(p->GetStep(), r.step) << r.name;
        EXPECT_EQ(p->GetCurve(), r.curve) << r.name;
        EXPECT_EQ(p->GetDefaultValue(), double(r.def)) << r.name;
        EXPECT_EQ(m.GetDefaultValues()[size_t(r.id - 5)], r.def) << r.name;
    }
}

TEST_F(AmpChainTest, FactoryPresetsSetTheirCharacter)
{
    // The values that make each preset what it is, in preset key order.
    struct Row {
        const char* name;
        float presence, reverb, master, channel, gain, bass, middle, treble, volume, rectifier;
    };
    const Row rows[] = {
        {"Clean", 49.91f, 11.0589f, 1.22137f, 1, 22.593f, 0, 0, 82.562f, 66.7852f, 0},
        {"Orange Mild", 81.569f, 11.1476f, -5.19084f, 0, 8.5218f, 6.35275f, 27.9923f, 100, 79.8288f, 1},
        {"Vintage Crunch", 31.0293f, 11.126f, -3.35878f, 4, 38.3804f, 8.10876f, 24.5372f, 100, 59.2009f, 1},
        {"Red Lead", 100, 15.1005f, -7.0229f, 3, 79.8914f, 0, 16.5298f, 100, 78.8538f, 1},
        {"Orange Xtreme", 100, 11.1411f, -2.90076f, 2, 100, 4.25655f, 13.4417f, 100, 46.3681f, 0},
    };
    const CZVNDSPAlgInterface::PresetMap& presets = keeper_->Model().GetPresets();
    ASSERT_EQ(presets.size(), 5u);
    int32_t key = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(presets.count(key), 1u);
        const PresetEntry& p = *presets.at(key++);
        EXPECT_EQ(p.GetName(), r.name);
        ASSERT_EQ(p.GetValues().size(), 30u);
        const float expected[] = {r.presence, r.reverb, r.master, r.channel, r.gain,
                                  r.bass,     r.middle, r.treble, r.volume,  r.rectifier};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(p.GetValues()[size_t(25 - 5 + i)], expected[i]) << "id " << 25 + i;
    }
}

TEST_F(AmpChainTest, ChannelRoutesPresenceAndFeedback)
{
    // Blocks of 8192 frames: at 44100 Hz the speaker throttle is then 0, so
    // every parameter change is applied in one call, not over several blocks.
    auto rig = NewRig();
    CZVNMesaBoogieDualRectFreeDSP& m = rig->Model();
    rig->SetParameter(kPresence, 80.0);
    const int32_t n = 8192;
    std::vector<float> a(n, 0.0f), b(n, 0.0f), outL(n), outR(n);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    struct Case {
        int channel;
        int toneSwitch;
        float tonePresence, powerAmpPresence;
        bool lowResistor, feedback;
    };
    // Every step changes where the presence acts.
    const Case cases[] = {
        {0, 0, 0.0f, 0.8f, false, true}, {3, 1, 0.8f, 0.0f, false, false}, {1, 0, 0.0f, 0.8f, true, true},
        {4, 1, 0.8f, 0.0f, false, true}, {2, 1, 1.0f, 0.8f, false, false}, {3, 1, 0.8f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel);
        rig->SetParameter(kChannel, c.channel);
        for (int k = 0; k < 3; ++k)
            rig->Process(in, out, n);
        EXPECT_EQ(m.GetSpeakerThrottleReload(), 0);
        EXPECT_EQ(m.GetToneSwitch(), c.toneSwitch);
        EXPECT_FLOAT_EQ(m.GetTonePresence(), c.tonePresence);
        EXPECT_FLOAT_EQ(rig->PowerAmp().GetPresenceTarget(), c.powerAmpPresence);
        EXPECT_EQ(rig->PowerAmp().IsLowFeedbackResistor(), c.lowResistor);
        EXPECT_EQ(rig->PowerAmp().IsFeedbackEnabled(), c.feedback);
    }
}

TEST_F(AmpChainTest, GateFollowsTheChainsThresholdAndRelease)
{
    auto rig = NewRig();
    struct Case {
        double threshold, release; // the chain's, dB and ms
        double gateThreshold, gateRelease; // the gate's, same normalised position
    };
    const Case cases[] = {{-30.0, 1010.0, -50.0, 1000.5}, {-60.0, 20.0, -100.0, 1.0}, {0.0, 2000.0, 0.0, 2000.0}};
    std::vector<float> a(64, 0.0f), b(64, 0.0f), outL(64), outR(64);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (const Case& c : cases) {
        rig->SetParameter(22, c.threshold);
        rig->SetParameter(23, c.release);
        rig->Process(in, out, 64);
        const CZVNNNoiseGateDSP& gate = rig->Model().GetNoiseGate();
        EXPECT_NEAR(gate.FindParameter(6)->GetValue(), c.gateThreshold, 1e-9) << c.threshold;
        EXPECT_EQ(gate.FindParameter(7)->GetValue(), -70.0);
        EXPECT_EQ(gate.FindParameter(8)->GetValue(), 20.0);
        EXPECT_NEAR(gate.FindParameter(9)->GetValue(), c.gateRelease, 1e-9) << c.release;
    }
}

TEST(AmpModel, GainNetworkStaysDefinedAtZeroGain)
{
    double num[6];
    double den[6];
    CZVNMesaBoogieDualRectFreeDSP::GainNetwork(0.0, 2e-9, 520e3, num, den);
    EXPECT_DOUBLE_EQ(num[5], 0.1); // Rg1 = 0.1 ohm, not 0
    EXPECT_DOUBLE_EQ(den[5], 1e6 + 520e3);
    for (double v : den)
        EXPECT_TRUE(std::isfinite(v));
    // At full gain the network passes DC as Rg1 / (Rg1 + Rg2 + R1).
    CZVNMesaBoogieDualRectFreeDSP::GainNetwork(1.0, 2e-9, 520e3, num, den);
    EXPECT_NEAR(num[5] / den[5], 1e6 / (1e6 + 520e3), 1e-12);
}

} // namespace
