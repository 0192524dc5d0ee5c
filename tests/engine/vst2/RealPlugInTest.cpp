// Real plug-ins loaded from their libraries: our DPF gain (which exports
// only "main"), our pass-through (only "VSTPluginMain") and Debian's 3 Band
// EQ process a sine with the expected gain and carry their state over to a
// new instance.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CZVNAudioBus.h"
#include "CZVNAudioParameterCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "TempDir.h"
#include "Vst2TestBench.h"

namespace {

// Build-time path to the folder of test plug-in libraries. The two fixture paths below are built
// from it, while the 3 Band EQ is looked for at a fixed system path, so its test fails in Load
// when that library is absent.
const std::string kFixtures = KG_VST2_FIXTURES;
const std::string kTestGain = kFixtures + "/KGTestGain.so";
const std::string kRawPass = kFixtures + "/KGRaw_pass.so";
const std::string kThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
// Every loaded unit gets this rate and block size. Gain builds its bus and computes its 1 kHz sine
// from the same two values, so the plug-in and the signal agree.
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;

class RealPlugIn : public ::testing::Test {
protected:
    kgtest::Vst2TestBench bench;

    // Loads the library through the bench's host and configures it in a fixed order: Configure,
    // Open, audio properties, stereo channel setup, then the parameter list. It answers null when
    // the host gives no CZVNVST2PlugIn, after reporting the host's last load error as a test
    // failure. Passing one configuration to two Loads lets the second instance see the state the
    // first one saved into it.
    std::shared_ptr<CZVNVST2PlugIn> Load(const std::string& path,
                                         std::shared_ptr<CZVNEffectModuleCfg> configuration = nullptr)
    {
        auto unit = std::dynamic_pointer_cast<CZVNVST2PlugIn>(bench.host->LoadVst2Module(path, "fx"));
        EXPECT_TRUE(unit) << bench.host->GetLastLoadError();
        if (!unit)
            return unit;
        if (!configuration) {
            configuration = std::make_shared<CZVNEffectModuleCfg>();
        }
        unit->Configure(configuration);
        // Open is called through the IZVNAudioPlugIn interface. A non-zero answer is recorded as a
        // failure, but loading goes on.
        EXPECT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open("fx"), 0);
        EXPECT_EQ(unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(kRate, kBlock)), 0);
        unit->SetChannelSetup({0, 1}, {0, 1});
        // The configuration's parameter list, as the host module rebuilds it.
        auto& parameters = configuration->GetParameters();
        // Cleared first so that a configuration reused from an earlier Load ends with one entry
        // per parameter, not two.
        parameters.clear();
        for (int32_t i = 0; i < unit->GetParameterCount(); ++i) {
            auto parameter = std::make_shared<CZVNAudioParameterCfg>();
            unit->GetParameterInfo(i, *parameter);
            parameters.push_back(parameter);
        }
        return unit;
    }

    /** Runs `blocks` blocks of a 0.5 sine through the unit; answers the gain
     *  of the last block (output RMS over input RMS) on channel 0. */
    static double Gain(CZVNVST2PlugIn& unit, int blocks)
    {
        // A stereo bus of kBlock frames, filled and then processed in place as both input and
        // output.
        CZVNAudioBus<float> bus(0, kRate);
        bus.Resize(2, kBlock, kBlock);
        double in2 = 0.0;
        double out2 = 0.0;
        // n counts every sample written on either channel and never resets, so the phase runs on
        // from block to block; n / 2 is integer division.
        int64_t n = 0;
        for (int b = 0; b < blocks; ++b) {
            // Both sums restart at each block, so only the last block counts. Both cover kBlock
            // samples, so the counts cancel and the ratio is RMS out over RMS in: output at half
            // amplitude gives out2 = in2 / 4 and a result of 0.5.
            in2 = 0.0;
            for (int32_t c = 0; c < 2; ++c) {
                float* samples = bus.GetBuffer(uint32_t(c))->GetSamples();
                for (int32_t i = 0; i < kBlock; ++i, ++n) {
                    samples[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(n / 2) / kRate));
                    if (c == 0)
                        in2 += double(samples[i]) * samples[i];
                }
            }
            unit.Process(bus, bus);
            out2 = 0.0;
            const float* out = bus.GetBuffer(0)->GetSamples();
            for (int32_t i = 0; i < kBlock; ++i)
                out2 += double(out[i]) * out[i];
        }
        // blocks must be at least 1: with 0, both sums stay 0 and the square root is taken of 0/0,
        // a NaN.
        return std::sqrt(out2 / in2);
    }
};

TEST_F(RealPlugIn, OurGainFollowsItsParameter)
{
    auto unit = Load(kTestGain);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetEffectName(), "KG Test Gain");
    EXPECT_EQ(unit->GetParameterName(0), "Gain");
    EXPECT_NEAR(Gain(*unit, 2), 1.0, 1e-6);
    unit->SetParameter(0, 0.25); // 0..2 -> 0.5
    EXPECT_NEAR(Gain(*unit, 2), 0.5, 1e-6);
    CZVNAudioParameterCfg capture;
    ASSERT_EQ(unit->GetParameterInfo(1, capture), 0);
    EXPECT_EQ(capture.GetMaxValue(), 1.0) << "a switch has an integer range the plug-in announces";
    CZVNAudioParameterCfg gain;
    ASSERT_EQ(unit->GetParameterInfo(0, gain), 0);
    EXPECT_EQ(gain.GetMinValue(), 0.0);
    EXPECT_EQ(gain.GetMaxValue(), 1.0) << "no integer range announced: the normalised range";
}

TEST_F(RealPlugIn, SavedChunkReachesTheOpenedPlugIn)
{
    // Shared between both Loads, so the state that SaveState puts into it reaches the second
    // instance.
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    {
        // Loaded inside its own scope, so the first instance is gone before the second is loaded
        // from the same configuration.
        auto first = Load(kTestGain, configuration);
        ASSERT_TRUE(first);
        first->SetParameter(0, 0.25); // gain 0.5
        first->SetParameter(1, 1.0); // capture it into the trim (state only)
        first->SetParameter(1, 0.0);
        first->SetParameter(0, 0.5); // gain 1.0
        // A trim of 0.5 times a gain of 1.0: the output is halved even though the gain parameter
        // now reads 1.0.
        EXPECT_NEAR(Gain(*first, 2), 0.5, 1e-6);
        ASSERT_EQ(first->SaveState(), 0);
        ASSERT_FALSE(configuration->GetState().empty());
    }
    auto second = Load(kTestGain, configuration);
    ASSERT_TRUE(second);
    EXPECT_NEAR(Gain(*second, 2), 0.5, 1e-6) << "the trim came back only through the chunk";
    double value = 0.0;
    ASSERT_EQ(second->GetParameter(0, value), 0);
    // Parameter 0 reads back 0.5, which is gain 1.0, so the halving can only come from the
    // restored trim.
    EXPECT_NEAR(value, 0.5, 1e-6);
}

TEST_F(RealPlugIn, EntryPointVSTPluginMainIsFoundWhenMainIsMissing)
{
    auto unit = Load(kRawPass);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetEffectName(), "KG Raw Pass");
    EXPECT_NEAR(Gain(*unit, 1), 1.0, 1e-9);
}

TEST_F(RealPlugIn, AnEmptyEffectNameIsTheLibrarysFileName)
{
    auto unit = Load(kFixtures + "/KGRaw_no_name.so");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetEffectName(), "KGRaw_no_name");
}

TEST_F(RealPlugIn, DebianThreeBandEQMasterGainAndStateRoundTrip)
{
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    // With dB = -20·log10(2) ≈ -6.02, the normalised value is (dB + 24) / 48 ≈ 17.98 / 48 ≈
    // 0.3746, which stands for an amplitude ratio of one half.
    const double minus6dB = (24.0 - 20.0 * std::log10(2.0)) / 48.0; // Master spans -24..+24 dB
    {
        auto unit = Load(kThreeBandEQ, configuration);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetEffectName(), "3 Band EQ");
        // Measured after 40 blocks and within 0.01, much looser than the 1e-6 used for the test
        // gain.
        EXPECT_NEAR(Gain(*unit, 40), 1.0, 0.01);
        unit->SetParameter(3, minus6dB);
        EXPECT_NEAR(Gain(*unit, 40), 0.5, 0.01);
        ASSERT_EQ(unit->SaveState(), 0);
    }
    auto restored = Load(kThreeBandEQ, configuration);
    ASSERT_TRUE(restored);
    double master = 0.0;
    ASSERT_EQ(restored->GetParameter(3, master), 0);
    // The restored Master parameter must match the saved value to within 1e-4, and the sound must
    // still be halved.
    EXPECT_NEAR(master, minus6dB, 1e-4);
    EXPECT_NEAR(Gain(*restored, 40), 0.5, 0.01);
}

TEST_F(RealPlugIn, LibrariesThatAreNoPlugInsSayWhy)
{
    kgtest::TempDir dir;
    const auto text = dir.Write("Fake.so", "not an ELF file").string();
    EXPECT_FALSE(bench.host->LoadVst2Module(text, "fx"));
    EXPECT_NE(bench.host->GetLastLoadError().find("cannot load plug-in library"), std::string::npos);
    EXPECT_FALSE(bench.host->LoadVst2Module(dir.folder() + "Missing.so", "fx"));
    EXPECT_NE(bench.host->GetLastLoadError().find("does not exist"), std::string::npos);
    // A library without either entry point.
    EXPECT_FALSE(bench.host->LoadVst2Module("/usr/lib/x86_64-linux-gnu/libm.so.6", "fx"));
    EXPECT_FALSE(bench.host->LoadPlugIn("/usr/lib/x86_64-linux-gnu/libz.so.1", "fx"));
}

} // namespace
