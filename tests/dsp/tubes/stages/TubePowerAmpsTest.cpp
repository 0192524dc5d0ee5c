#include "CZVNTriodeInvertorSimulation.h"
#include "CZVNTubePowerAmps.h"
#include "CpuFeatures.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using stagetest::BuiltDataFolder;

class TubePowerAmpsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = new TubeStageLibrary(BuiltDataFolder()); }
    static void TearDownTestSuite()
    {
        delete library;
        library = nullptr;
    }
    static TubeStageLibrary* library;
};
TubeStageLibrary* TubePowerAmpsTest::library = nullptr;

TEST_F(TubePowerAmpsTest, LoadsWithoutBuilding)
{
    EXPECT_TRUE(library->GetBuiltStages().empty());
}

// Every type renders a finite, audible output at several presence settings,
// with the feedback running.
TEST_F(TubePowerAmpsTest, EveryTypeRendersWithPresenceAndFeedback)
{
    const double rate = 88200.0;
    for (int type = 0; type < CZVNTubePowerAmps::kTypeCount; ++type) {
        for (float presence : {0.0f, 0.5f, 1.0f}) {
            CZVNTubePowerAmps amp(*library, BuiltDataFolder());
            amp.SetSampleRate(rate);
            amp.SetType(type, false);
            amp.SetPresence(presence);
            double sumSquares = 0.0;
            bool feedbackSeen = false;
            const int n = 8820;
            for (int i = 0; i < n; ++i) {
                const double y = amp.ProcessSample(stagetest::Sine(i, 2.0, 220.0, rate));
                ASSERT_TRUE(std::isfinite(y)) << type << " " << presence << " at " << i;
                ASSERT_TRUE(std::isfinite(amp.GetFeedback()));
                feedbackSeen = feedbackSeen || amp.GetFeedback() != 0.0;
                if (i >= n / 2)
                    sumSquares += y * y;
            }
            const double rms = std::sqrt(sumSquares / (n / 2));
            EXPECT_GT(rms, 0.05) << "type " << type << " presence " << presence;
            EXPECT_LT(rms, 100.0) << "type " << type << " presence " << presence;
            EXPECT_TRUE(feedbackSeen) << type;
            EXPECT_EQ(amp.GetPushPull(), amp.GetPushPullSlot(type == 0 ? 1 : 0));
        }
    }
}

// Level (dB) of a small tone at `hz` through a settled amplifier: its
// Fourier component over the second half of 0.2 s.
double ToneLevelDb(TubeStageLibrary& library, int type, float presence, double hz)
{
    const double rate = 96000.0;
    CZVNTubePowerAmps amp(library, BuiltDataFolder());
    amp.SetSampleRate(rate);
    amp.SetType(type, false);
    amp.SetPresence(presence);
    for (int i = 0; i < 48000; ++i) // the presence smoother and the stages settle
        amp.ProcessSample(0.0);
    const int n = 9600;
    double c = 0.0, s = 0.0;
    for (int i = 0; i < 2 * n; ++i) {
        const double y = amp.ProcessSample(stagetest::Sine(i, 0.1, hz, rate));
        if (i >= n) {
            c += y * std::cos(2.0 * M_PI * hz * i / rate);
            s += y * std::sin(2.0 * M_PI * hz * i / rate);
        }
    }
    return 20.0 * std::log10(2.0 * std::hypot(c, s) / n);
}

// Presence takes treble out of the negative feedback (in the feedback
// network and in the inverter's input network alike), so every step up
// lifts 3 kHz against 100 Hz, by several dB at full presence.
TEST_F(TubePowerAmpsTest, EachStepOfPresenceLiftsTheTreble)
{
    for (int type : {0, 1, 2, 4, 5}) {
        double previous = -1e9, first = 0.0, lift = 0.0;
        for (float presence : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            lift = ToneLevelDb(*library, type, presence, 3000.0) - ToneLevelDb(*library, type, presence, 100.0);
            if (presence == 0.0f)
                first = lift;
            EXPECT_GT(lift, previous + 0.1) << "type " << type << " presence " << presence;
            previous = lift;
        }
        EXPECT_GT(lift - first, 3.0) << "type " << type;
    }
}

TEST_F(TubePowerAmpsTest, FirstSampleComputesNetwork)
{
    CZVNTubePowerAmps amp(*library, BuiltDataFolder());
    EXPECT_EQ(amp.GetPresenceSmoothed(), -0.1f);
    amp.SetSampleRate(96000.0);
    EXPECT_EQ(amp.GetSampleRate(), 96000.0) << "96000 differs from the initial 96000.11";
    amp.SetType(3, false);
    amp.ProcessSample(0.0);
    EXPECT_NE(amp.GetPresenceSmoothed(), -0.1f);
    EXPECT_DOUBLE_EQ(amp.GetNetworkCoefficient(0), 1.0 / 441.6);
}

// Types 3 and 6 feed back a flat fraction of the same sample's output.
TEST_F(TubePowerAmpsTest, FlatFeedbackTypes)
{
    for (int type : {3, 6}) {
        CZVNTubePowerAmps amp(*library, BuiltDataFolder());
        amp.SetSampleRate(96000.0);
        amp.SetType(type, false);
        for (int i = 0; i < 2000; ++i) {
            const double y = amp.ProcessSample(stagetest::Sine(i, 1.0, 440.0, 96000.0)) / 0.04;
            EXPECT_NEAR(amp.GetFeedback(), amp.GetNetworkCoefficient(0) * y, 1e-12 * (1.0 + std::fabs(y)));
        }
    }
}

TEST_F(TubePowerAmpsTest, FeedbackOffSilencesNetwork)
{
    for (int type : {0, 1}) {
        CZVNTubePowerAmps amp(*library, BuiltDataFolder());
        amp.SetSampleRate(96000.0);
        amp.SetType(type, false);
        amp.SetFeedbackEnabled(false);
        for (int i = 0; i < 1000; ++i) {
            amp.ProcessSample(stagetest::Sine(i, 1.0, 440.0, 96000.0));
            ASSERT_EQ(amp.GetFeedback(), 0.0);
        }
    }
}

// The same type changes nothing; a new type restores the stages' states.
TEST_F(TubePowerAmpsTest, SetTypeKeepsOrRestoresStates)
{
    CZVNTubePowerAmps a(*library, BuiltDataFolder()), b(*library, BuiltDataFolder());
    for (auto* amp : {&a, &b}) {
        amp->SetSampleRate(96000.0);
        amp->SetType(2, false);
    }
    for (int i = 0; i < 500; ++i) {
        a.ProcessSample(stagetest::Sine(i, 1.0, 440.0, 96000.0));
        b.ProcessSample(stagetest::Sine(i, 1.0, 440.0, 96000.0));
    }
    a.SetType(2, false);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.ProcessSample(0.3), b.ProcessSample(0.3));
    // Type 5 after type 2 restores the inverter from its prototype.
    a.SetType(5, false);
    EXPECT_EQ(a.GetInverter()->GetCapState2(), library->GetInverterStage(32)->GetCapState2());
}

// The network is marked for a new design every sample (as the amplifier's
// control hook does); a design is reused only while every input is the
// same, so each change of resistor, feedback switch, type or rate shows.
TEST_F(TubePowerAmpsTest, NetworkFollowsEveryInputChange)
{
    CZVNTubePowerAmps amp(*library, BuiltDataFolder());
    amp.SetSampleRate(88200.0);
    amp.SetType(0, false);
    amp.SetPresence(0.3f);
    auto run = [&](int samples) {
        for (int i = 0; i < samples; ++i) {
            amp.SetFeedbackEnabled(true);
            amp.ProcessSample(0.0);
        }
    };
    run(200000); // the presence smoother settles on its last value
    const float settled = amp.GetPresenceSmoothed();
    run(10);
    ASSERT_EQ(amp.GetPresenceSmoothed(), settled);
    double before[5];
    for (int c = 0; c < 5; ++c)
        before[c] = amp.GetNetworkCoefficient(c);
    auto expectBack = [&](const char* what) {
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(amp.GetNetworkCoefficient(c), before[c]) << what << " " << c;
    };

    amp.SetLowFeedbackResistor(false);
    run(1);
    EXPECT_NE(amp.GetNetworkCoefficient(0), before[0]);
    amp.SetLowFeedbackResistor(true);
    run(1);
    expectBack("resistor");

    amp.SetFeedbackEnabled(false);
    amp.ProcessSample(0.0);
    EXPECT_EQ(amp.GetNetworkCoefficient(0), 0.0);
    run(1);
    expectBack("feedback switch");

    amp.SetType(2, true);
    run(1);
    EXPECT_NE(amp.GetNetworkCoefficient(0), before[0]);
    amp.SetType(0, true);
    run(1);
    expectBack("type");

    // a new rate restarts the presence smoother and redesigns at that rate
    amp.SetSampleRate(44100.0);
    run(1);
    EXPECT_NE(amp.GetNetworkCoefficient(1), before[1]);
}

// A block gives the very samples of sample-by-sample rendering, through a
// presence glide and a type change between blocks: bit for bit on the
// baseline loop, within rounding on the wide one (fused multiply-adds).
TEST_F(TubePowerAmpsTest, BlockRendersLikeSamples)
{
    for (bool wide : {false, true}) {
        if (wide && !CpuFeatures::HasWide())
            continue;
        CpuFeatures::SetWideAllowed(wide);
        const double tolerance = wide ? 1e-9 : 0.0;
        CZVNTubePowerAmps bySample(*library, BuiltDataFolder()), byBlock(*library, BuiltDataFolder());
        for (auto* amp : {&bySample, &byBlock}) {
            amp->SetSampleRate(96000.0);
            amp->SetType(0, false);
            amp->SetPresence(0.8f);
        }
        std::vector<double> x(600), want(600), got(600);
        for (int type : {0, 2, 5}) {
            bySample.SetType(type, false);
            byBlock.SetType(type, false);
            for (int i = 0; i < 600; ++i) {
                x[i] = stagetest::Sine(i, 4.0, 330.0, 96000.0);
                want[i] = bySample.ProcessSample(x[i]);
            }
            byBlock.ProcessBlock(x.data(), got.data(), 600);
            for (int i = 0; i < 600; ++i)
                ASSERT_NEAR(want[i], got[i], tolerance) << "type " << type << " at " << i << (wide ? " wide" : "");
        }
        // in place as well
        std::vector<double> y = x;
        for (int i = 0; i < 600; ++i)
            want[i] = bySample.ProcessSample(x[i]);
        byBlock.ProcessBlock(y.data(), y.data(), 600);
        for (int i = 0; i < 600; ++i)
            ASSERT_NEAR(want[i], y[i], tolerance) << "in place at " << i << (wide ? " wide" : "");
    }
    CpuFeatures::SetWideAllowed(true);
}

// The feedback network of each presence-dependent type is the bilinear image
// (K = 2 x rate) of its analog network at the smoothed presence, scaled by
// the type's divider: evaluated here from the analog circuit at the
// pre-warped frequency, not from the coefficients.
TEST_F(TubePowerAmpsTest, FeedbackNetworkIsTheAnalogNetwork)
{
    using C = std::complex<double>;
    struct Case {
        int type;
        bool lowResistor;
        float presence;
        double rate;
    };
    const Case cases[] = {
        {0, true, 0.0f, 96000.0}, {0, true, 0.7f, 44100.0}, {0, false, 0.3f, 96000.0}, {1, true, 0.5f, 192000.0},
        {2, true, 0.0f, 96000.0}, {2, true, 0.9f, 44100.0}, {4, true, 0.2f, 96000.0},  {5, true, 0.6f, 48000.0},
    };
    for (const Case& c : cases) {
        CZVNTubePowerAmps amp(*library, BuiltDataFolder());
        amp.SetSampleRate(c.rate);
        amp.SetType(c.type, false);
        amp.SetLowFeedbackResistor(c.lowResistor);
        amp.SetPresence(c.presence);
        for (int i = 0; i < 20; ++i)
            amp.ProcessSample(0.0);
        const double p = amp.GetPresenceSmoothed(); // the value the design used
        auto analog = [&](C s) -> C {
            if (c.type <= 1) {
                const double rp = (1.0 - p) * 25000.0, rf = c.lowResistor ? 23000.0 : 47000.0;
                const C num = 4.7e-11 * rp * s * s + 0.00047 * s;
                const C den = (1e-14 * rf * 4700.0 + 4.7e-11 * rp + 1e-14 * rf * rp) * s * s +
                              (1e-7 * rf + 0.00047 + 0.00047 + 1e-7 * rp) * s + 1.0;
                return num / den / 40.0;
            }
            const double rp = (1.0 - p) * 22000.0;
            if (c.type == 2)
                return (0.00047 * rp * s + 4700.0) / ((0.0027 * rp + 0.00047 * rp + 12.69) * s + 31700.0) / 48.0;
            return (0.00047 * rp * s + 4700.0) / ((0.01 * rp + 0.00047 * rp + 47.0) * s + 104700.0) / 20.0;
        };
        const double g = amp.GetNetworkCoefficient(0), b1 = amp.GetNetworkCoefficient(1),
                     a1 = amp.GetNetworkCoefficient(2), b2 = amp.GetNetworkCoefficient(3),
                     a2 = amp.GetNetworkCoefficient(4);
        for (double hz : {0.0, 30.0, 700.0, 3000.0, 12000.0, 0.4 * c.rate}) {
            const double w = 2.0 * M_PI * hz / c.rate;
            const C z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
            const C got = g * (1.0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
            const C want = analog(C(0.0, 2.0 * c.rate * std::tan(0.5 * w)));
            EXPECT_NEAR(std::abs(got - want), 0.0, 1e-7 * std::abs(want) + 1e-12)
                << "type " << c.type << " presence " << c.presence << " rate " << c.rate << " at " << hz << " Hz";
        }
    }
}

// Presence 1 puts the presence resistor at 0: still finite.
TEST_F(TubePowerAmpsTest, FullPresenceStaysFinite)
{
    for (int type : {0, 1, 2, 4, 5}) {
        CZVNTubePowerAmps amp(*library, BuiltDataFolder());
        amp.SetSampleRate(44100.0);
        amp.SetType(type, false);
        amp.SetPresence(1.0f);
        for (int i = 0; i < 44100; ++i)
            ASSERT_TRUE(std::isfinite(amp.ProcessSample(stagetest::Sine(i, 3.0, 1000.0, 44100.0))));
        for (int c = 0; c < 5; ++c)
            EXPECT_TRUE(std::isfinite(amp.GetNetworkCoefficient(c)));
    }
}

} // namespace
