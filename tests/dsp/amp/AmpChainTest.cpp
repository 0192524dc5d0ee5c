#include "AmpTestSupport.h"

#include "CZVNKolGrenFreeParentDSP.h"
#include "CabinetSimulator.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CZVNTubePowerAmps.h"
#include "LevelReportRing.h"
#include "PolyphaseResampler.h"
#include "ReverbImpulse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kgtest::BuildTreeFolders;
using kgtest::PluckedTone;
using kgtest::RenderMono;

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
    EXPECT_NEAR(EnergyDecayDb(x, n, 4410), -5.0, 0.3);      // 0.10 s
    EXPECT_NEAR(EnergyDecayDb(x, n, 57771), -35.0, 0.3);    // 1.31 s
    EXPECT_NEAR(EnergyDecayDb(x, n, 108486), -60.0, 1.0);   // 2.46 s
    for (int i = 108927; i < n; ++i)                        // 2.47 s to the end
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
        {{1.2f}, 4, 1.2f},                       // clipping is reported at once
        {{0.1f, 0.2f, 1.2f}, 3, 0.0f},           // ring wraps on it: max >= 0.707 gives 0
        {{0.1f, 0.3f, 0.2f}, 3, 0.3f},           // too quiet: the second's maximum
        {{0.01f, 0.02f, 0.03f}, 3, 0.0f},        // at or below 0.0316: nothing
        {{0.1f, 0.706f, 0.2f}, 3, 0.706f},
        {{0.1f, 0.707f, 0.2f}, 3, 0.0f},
        {{0.5f, 0.1f}, 3, 0.0f},                 // within the second: nothing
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
    const float peakL = *std::max_element(left.begin(), left.end(), [](float a, float b) {
        return std::fabs(a) < std::fabs(b);
    });
    EXPECT_EQ(rig->InputMeter()[0], std::fabs(peakL));
    EXPECT_EQ(rig->OutputMeter()[0], rig->InputMeter()[0]);
    EXPECT_EQ(rig->OutputMeter()[1], rig->InputMeter()[1]);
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
        {0, {0, 2, 4, 5}, 2e-9, 520e3},  {1, {1, 3, 4, 6}, 82e-12, 2.2e6}, {2, {0, 2, 4, 5}, 2e-9, 520e3},
        {3, {0, 2, 4, 5}, 2e-9, 520e3},  {4, {0, 2, 4, 5}, 2e-9, 520e3},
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
