#include "CZVNDSPParameter.h"
#include "CZVNNNoiseGateDSP.h"

#include <platform/FourCC.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Runs the gate on left and right signals of one length; returns both outputs.
std::array<std::vector<float>, 2> RunGateStereo(CZVNNNoiseGateDSP& gate, std::vector<float> l, std::vector<float> r,
                                                int block = 256)
{
    std::vector<float> ol(l.size()), orr(l.size());
    float inMeter[2], outMeter[2];
    for (size_t start = 0; start < l.size(); start += size_t(block)) {
        const int n = int(std::min<size_t>(size_t(block), l.size() - start));
        float* in[2] = {l.data() + start, r.data() + start};
        float* out[2] = {ol.data() + start, orr.data() + start};
        gate.Process(in, out, inMeter, outMeter, n);
    }
    return {ol, orr};
}

// Runs the gate on equal left and right signals; returns the left output.
std::vector<float> RunGate(CZVNNNoiseGateDSP& gate, const std::vector<float>& x, int block = 256)
{
    return RunGateStereo(gate, x, x, block)[0];
}

// Milliseconds for |out / in| to travel from 10 % to 90 % of the way from
// `from` to `to` (either direction), starting at sample `start`.
double TransitionMs(const std::vector<float>& out, const std::vector<float>& in, size_t start, double from, double to,
                    double rate)
{
    const double a = from + 0.1 * (to - from), b = from + 0.9 * (to - from);
    long ia = -1, ib = -1;
    for (size_t i = start; i < out.size(); ++i) {
        const double g = out[i] / in[i];
        const bool pastA = to > from ? g >= a : g <= a;
        const bool pastB = to > from ? g >= b : g <= b;
        if (ia < 0 && pastA)
            ia = long(i);
        if (ib < 0 && pastB) {
            ib = long(i);
            break;
        }
    }
    if (ia < 0 || ib < 0)
        return -1.0;
    return double(ib - ia) * 1000.0 / rate;
}

TEST(CZVNNNoiseGateDSP, IdentityParametersAndDefaultPreset)
{
    CZVNNNoiseGateDSP gate(44100.0, 512);
    EXPECT_EQ(gate.GetTag(), kg::FourCC("dvl3"));
    EXPECT_EQ(gate.GetName(), "Dravel - Noise Gate");
    EXPECT_EQ(gate.GetTypeText(), "Dravel");
    EXPECT_EQ(gate.GetInfoText(), "");
    ASSERT_EQ(gate.GetParameterCount(), 5);
    struct Row {
        int id;
        const char* name;
        double min, max, step, value;
    };
    for (const Row& r :
         {Row{6, "Threshold Level", -100, 0, 0.5, -50}, Row{7, "Attenuation Level", -100, 0, 0.5, -90},
          Row{8, "Attack", 0, 200, 1, 5}, Row{9, "Release", 1, 2000, 1, 185}, Row{10, "Learn", 0, 1, 1, 0}}) {
        const CZVNDSPParameter* p = gate.FindParameter(r.id);
        ASSERT_NE(p, nullptr) << r.id;
        EXPECT_EQ(p->GetName(), r.name);
        EXPECT_EQ(p->GetMinimum(), r.min) << r.name;
        EXPECT_EQ(p->GetMaximum(), r.max) << r.name;
        EXPECT_EQ(p->GetStep(), r.step) << r.name;
        EXPECT_EQ(p->GetValue(), r.value) << r.name;
    }
    EXPECT_EQ(gate.FindParameter(10)->GetCurve(), 3);
    EXPECT_EQ(gate.FindParameter(10)->GetLabels(),
              (std::vector<std::string>{"Measuring finished", "Measuring input level"}));
    ASSERT_NE(gate.GetCurrentPreset(), nullptr);
    EXPECT_EQ(gate.GetCurrentPreset()->GetName(), "Default");
}

TEST(CZVNNNoiseGateDSP, CurvePointsForThresholdMinus50AndFloorMinus90)
{
    CZVNNNoiseGateDSP gate(44100.0, 512);
    EXPECT_NEAR(gate.CurveLimit(4), -101.96, 0.01); // X1 = T + 0.57735 A
    EXPECT_NEAR(gate.CurveLimit(0), -109.71, 0.01); // floor below
    EXPECT_NEAR(gate.CurveLimit(3), -42.25, 0.01); // 0 dB from here up
    EXPECT_NEAR(gate.CurveLimit(1), -98.09, 0.01); // lower knee meets the line
    EXPECT_NEAR(gate.CurveLimit(2), -53.87, 0.01); // line meets the upper knee
    struct Point {
        float level, gain;
    };
    for (const Point p : {Point{-140.0f, -90.0f}, Point{-109.8f, -90.0f}, Point{-75.0f, -43.30f},
                          Point{-60.0f, -17.32f}, Point{-42.25f, 0.0f}, Point{-10.0f, 0.0f}})
        EXPECT_NEAR(gate.CurveGain(p.level), p.gain, 0.01) << p.level;
    // Rounded knees: the curve is continuous and smooth at every joint, and
    // stays between the floor and 0 dB.
    for (int j = 0; j < 4; ++j) {
        const float x = gate.CurveLimit(j);
        const float e = 1e-3f;
        EXPECT_NEAR(gate.CurveGain(x - e), gate.CurveGain(x + e), 0.01) << "joint " << j;
        const float left = (gate.CurveGain(x - e) - gate.CurveGain(x - 0.05f)) / (0.05f - e);
        const float right = (gate.CurveGain(x + 0.05f) - gate.CurveGain(x + e)) / (0.05f - e);
        EXPECT_NEAR(left, right, 0.05) << "slope at joint " << j;
    }
    for (float L = -150.0f; L < 10.0f; L += 0.25f) {
        EXPECT_GE(gate.CurveGain(L), -90.0f - 1e-4f) << L;
        EXPECT_LE(gate.CurveGain(L), 1e-4f) << L;
    }
}

TEST(CZVNNNoiseGateDSP, AttenuationAboveMinusHalfDbIsTreatedAsMinusHalf)
{
    CZVNNNoiseGateDSP gate(44100.0, 512);
    gate.FindParameter(7)->SetValue(0.0);
    gate.ApplyParameters(false);
    EXPECT_NEAR(gate.CurveGain(-200.0f), -0.5f, 1e-6);
    EXPECT_TRUE(std::isfinite(gate.CurveGain(-50.0f)));
}

TEST(CZVNNNoiseGateDSP, SilenceClosesTheGateAndReportsTheFlip)
{
    CZVNNNoiseGateDSP gate(44100.0, 512);
    EXPECT_FALSE(gate.IsGateClosed());
    // Silence gives p = 1e-7: -70 dB, below the -50 dB threshold.
    RunGate(gate, std::vector<float>(2048, 0.0f));
    EXPECT_TRUE(gate.IsGateClosed());
    EXPECT_TRUE(gate.GetGateState());
    EXPECT_TRUE(gate.TakeStateChanged());
    EXPECT_FALSE(gate.TakeStateChanged());
    // A loud tone opens it again.
    std::vector<float> tone(4096);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(0.05f * float(i));
    RunGate(gate, tone);
    EXPECT_FALSE(gate.IsGateClosed());
    EXPECT_TRUE(gate.TakeStateChanged());
}

// The louder channel keys the gate, on either side: a loud signal on one
// side opens it while the other side is silent. (The signal stays above
// zero: the detector compares signed samples, so a tone swinging both ways
// would reach it through either comparison.)
TEST(CZVNNNoiseGateDSP, TheLouderChannelKeysTheGate)
{
    std::vector<float> loud(8192), silent(8192, 0.0f);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 0.25f * (1.0f + std::sin(0.05f * float(i)));
    for (int side = 0; side < 2; ++side) {
        CZVNNNoiseGateDSP gate(44100.0, 512);
        const auto out = side == 0 ? RunGateStereo(gate, loud, silent) : RunGateStereo(gate, silent, loud);
        EXPECT_FALSE(gate.IsGateClosed()) << "side " << side;
        EXPECT_NEAR(out[size_t(side)].back(), loud.back(), 1e-4f) << "side " << side;
    }
}

TEST(CZVNNNoiseGateDSP, AttackAndReleaseTimes)
{
    // A loud DC step after a quiet stretch (-80 dB, which the detector's
    // floor reads as -70 dB), then quiet again: the gain rises from the
    // curve's gain at -70 dB to 1 and falls back. The attack time governs the
    // rise and the release time the fall (10 % to 90 %); the detector adds a
    // little lag to both.
    const double rate = 44100.0;
    struct Times {
        double attackMs, releaseMs;
    };
    for (const Times t : {Times{20.0, 185.0}, Times{5.0, 700.0}}) {
        CZVNNNoiseGateDSP gate(rate, 512);
        gate.FindParameter(8)->SetValue(t.attackMs);
        gate.FindParameter(9)->SetValue(t.releaseMs);
        const size_t quiet = 44100, loud = 44100;
        std::vector<float> x(quiet + loud + 3 * 44100, 1e-4f);
        std::fill(x.begin() + quiet, x.begin() + quiet + loud, 1.0f);
        const std::vector<float> y = RunGate(gate, x);
        const double low = std::pow(10.0, gate.CurveGain(-70.0f) / 20.0);
        EXPECT_NEAR(y[quiet - 1] / x[quiet - 1], low, low * 1e-3);
        EXPECT_NEAR(y[quiet + loud - 1], 1.0, 1e-4);
        EXPECT_NEAR(y.back() / x.back(), low, low * 1e-2);
        const double rise = TransitionMs(y, x, quiet, low, 1.0, rate);
        const double fall = TransitionMs(y, x, quiet + loud, 1.0, low, rate);
        EXPECT_GT(rise, t.attackMs * 0.9) << t.attackMs;
        EXPECT_LT(rise, t.attackMs * 1.3) << t.attackMs;
        EXPECT_GT(fall, t.releaseMs * 0.95) << t.releaseMs;
        EXPECT_LT(fall, t.releaseMs * 1.15) << t.releaseMs;
    }
}

// On the curve's flat ends the gain is known without the level in dB; the
// gate takes that shortcut. A tone whose level sweeps slowly from far below
// the floor's corner to far above the top's and back passes every region and
// both corners at fine steps: with and without the shortcut the gate gives
// the same bits and closes and opens on the same samples.
TEST(CZVNNNoiseGateDSP, FlatEndShortcutChangesNoBit)
{
    const int n = 3 * 44100;
    std::vector<float> x(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const double sweep = std::sin(3.14159265358979 * double(i) / double(n)); // 0 -> 1 -> 0
        const double db = -110.0 + 120.0 * sweep;
        x[size_t(i)] = float(std::pow(10.0, db / 20.0) * (1.0 + 0.5 * std::sin(0.03 * double(i))));
    }
    struct Setting {
        double threshold, attenuation, attack, release;
    };
    for (const Setting set :
         {Setting{-50.0, -90.0, 20.0, 185.0}, Setting{-20.0, -10.0, 0.0, 50.0}, Setting{-75.0, -40.0, 2.0, 700.0}}) {
        std::vector<float> out[2];
        std::vector<bool> closed[2];
        for (int shortcut = 0; shortcut < 2; ++shortcut) {
            CZVNNNoiseGateDSP gate(44100.0, 512);
            gate.FindParameter(6)->SetValue(set.threshold);
            gate.FindParameter(7)->SetValue(set.attenuation);
            gate.FindParameter(8)->SetValue(set.attack);
            gate.FindParameter(9)->SetValue(set.release);
            gate.ApplyParameters(true);
            gate.SetFlatEndShortcutAllowed(shortcut == 1);
            std::vector<float> l = x, r = x, right(x.size());
            out[shortcut].assign(x.size(), 0.0f);
            float inMeter[2], outMeter[2];
            for (int start = 0; start < n; start += 8) {
                float* in[2] = {l.data() + start, r.data() + start};
                float* o[2] = {out[shortcut].data() + start, right.data() + start};
                gate.Process(in, o, inMeter, outMeter, std::min(8, n - start));
                closed[shortcut].push_back(gate.IsGateClosed());
            }
        }
        EXPECT_TRUE(std::count(closed[0].begin(), closed[0].end(), true) > 0 &&
                    std::count(closed[0].begin(), closed[0].end(), false) > 0)
            << "the sweep must close and open the gate";
        EXPECT_EQ(closed[0], closed[1]) << "threshold " << set.threshold;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(out[0][size_t(i)], out[1][size_t(i)]) << "threshold " << set.threshold << ", sample " << i;
    }
}

TEST(CZVNNNoiseGateDSP, AttackZeroUsesHalfAMillisecond)
{
    // Attack 0 gives c0 = 4400 / rate, the coefficient of a 0.5 ms attack.
    CZVNNNoiseGateDSP zero(44100.0, 512), half(44100.0, 512);
    zero.FindParameter(8)->SetValue(0.0);
    half.FindParameter(8)->SetValue(0.5);
    std::vector<float> x(4000, 1e-4f);
    std::fill(x.begin() + 2000, x.end(), 0.8f);
    const std::vector<float> a = RunGate(zero, x), b = RunGate(half, x);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(a[i], b[i]) << i;
}

TEST(CZVNNNoiseGateDSP, LearnSetsTheThresholdToThePeakAfterThreeSeconds)
{
    const double rate = 8000.0; // three seconds kept short
    CZVNNNoiseGateDSP gate(rate, 512);
    gate.TakeChangedParameters();
    gate.FindParameter(10)->SetValue(1.0);
    gate.StartLearning();
    EXPECT_TRUE(gate.IsLearning());
    std::vector<float> x(size_t(3 * rate) - 10);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.1f * std::sin(2.0f * 3.14159265f * 250.0f * float(i) / float(rate));
    RunGate(gate, x);
    EXPECT_TRUE(gate.IsLearning());
    EXPECT_EQ(gate.FindParameter(6)->GetValue(), -50.0);
    RunGate(gate, std::vector<float>(100, 0.0f));
    EXPECT_FALSE(gate.IsLearning());
    EXPECT_TRUE(gate.TakeLearnFinished());
    EXPECT_NEAR(gate.FindParameter(6)->GetValue(), -20.0, 0.01);
    EXPECT_EQ(gate.FindParameter(10)->GetValue(), 0.0);
    EXPECT_EQ(gate.TakeChangedParameters(), (std::vector<int32_t>{6, 10}));
    EXPECT_TRUE(gate.TakeChangedParameters().empty());
    // The new threshold is applied at the next block: a -30 dB tone now closes it.
    std::vector<float> soft(2000);
    for (size_t i = 0; i < soft.size(); ++i)
        soft[i] = 0.0316f * std::sin(0.2f * float(i));
    RunGate(gate, soft);
    EXPECT_TRUE(gate.IsGateClosed());
}

// Each learn run measures its own input: a quieter second run sets the
// threshold to its own peak, not to the louder peak of the first.
TEST(CZVNNNoiseGateDSP, ASecondLearnRunMeasuresAfresh)
{
    const double rate = 8000.0;
    CZVNNNoiseGateDSP gate(rate, 512);
    const struct {
        float amplitude;
        double thresholdDb;
    } runs[] = {{0.1f, -20.0}, {0.01f, -40.0}};
    for (const auto& run : runs) {
        gate.StartLearning();
        std::vector<float> x(size_t(3 * rate) + 100);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = run.amplitude * std::sin(2.0f * 3.14159265f * 250.0f * float(i) / float(rate));
        RunGate(gate, x);
        ASSERT_TRUE(gate.TakeLearnFinished());
        EXPECT_NEAR(gate.FindParameter(6)->GetValue(), run.thresholdDb, 0.01) << run.amplitude;
    }
}

TEST(CZVNNNoiseGateDSP, BypassCopiesAndOpensAClosedGate)
{
    CZVNNNoiseGateDSP gate(44100.0, 512);
    RunGate(gate, std::vector<float>(1024, 0.0f));
    ASSERT_TRUE(gate.IsGateClosed());
    gate.TakeStateChanged();
    gate.SetBypass(true);
    std::vector<float> l = {0.5f, -0.25f, 0.1f}, r = {-0.75f, 0.2f, 0.0f}, ol(3), orr(3);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    float inMeter[2] = {9, 9}, outMeter[2] = {9, 9};
    gate.Process(in, out, inMeter, outMeter, 3);
    EXPECT_EQ(ol, l);
    EXPECT_EQ(orr, r);
    EXPECT_FLOAT_EQ(inMeter[0], 0.5f);
    EXPECT_FLOAT_EQ(inMeter[1], 0.75f);
    EXPECT_FLOAT_EQ(outMeter[0], 0.5f);
    EXPECT_FLOAT_EQ(outMeter[1], 0.75f);
    EXPECT_FALSE(gate.IsGateClosed());
    EXPECT_TRUE(gate.TakeStateChanged());
}

} // namespace
