/*
 * Checks the CZVNDSPGMAAlgInterface base through TestAlgorithm. TestAlgorithm registers parameters
 * under ids 5, 7 and 6 and two presets, and counts ApplyParameters calls separately for reset and
 * non-reset. Its Process only records the meters and calls ApplyPendingParameters, so the tests
 * can see how parameter writes and pending flags become at most one apply per block. They also
 * check that lookup and cursors follow id order, not insertion order; that preset loading is
 * all-or-nothing; how input modes map to channel gains; and that writes from another thread reach
 * the block.
 */
#include "CZVNDSPAlgInterface.h"
#include "CZVNDSPGMAAlgInterface.h"

#include <platform/FourCC.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

class TestAlgorithm : public CZVNDSPGMAAlgInterface {
public:
    TestAlgorithm() : CZVNDSPGMAAlgInterface(48000.0, 512)
    {
        AddParameter(5, std::make_unique<CZVNDSPParameter>(this, "Input Volume", "dB", -20.0, 20.0, 1.0, 0.0, 0));
        AddParameter(7, std::make_unique<CZVNDSPParameter>(this, "Gain", "%", 0.0, 100.0, 1.0, 22.593f, 0));
        AddParameter(6,
                     std::make_unique<CZVNDSPParameter>(this, "Channel", std::vector<std::string>{"A", "B", "C"}, 1.0));
        AddPreset(0, std::make_unique<PresetEntry>("Clean", std::vector<float>{1.0f, 2.0f, 50.0f}, true));
        // This preset has one value for three parameters, so loading it must fail.
        AddPreset(1, std::make_unique<PresetEntry>("Short", std::vector<float>{1.0f}, true));
    }
    // The audio buffers are ignored, which lets the tests pass nullptr for them.
    void Process(float* [2], float* [2], float* inMeter, float* outMeter, int32_t) noexcept override
    {
        SetMeters(inMeter, outMeter);
        ApplyPendingParameters();
    }
    int32_t ApplyParameters(bool reset) override
    {
        (reset ? resets : applies)++;
        return 0;
    }
    void ResetState() override { }
    int applies = 0;
    int resets = 0;
};

TEST(CZVNDSPAlgInterfaceTest, ConstructionDefaults)
{
    TestAlgorithm alg;
    EXPECT_EQ(alg.GetTag(), kg::FourCC("zvn1"));
    EXPECT_EQ(alg.GetName(), "Zelvorn Audio Plug-In");
    EXPECT_EQ(alg.GetTypeText(), "DSP");
    EXPECT_EQ(alg.GetBlockLength(), 512u);
    EXPECT_EQ(alg.GetSampleRate(), 48000.0);
    EXPECT_FALSE(alg.IsBypassed());
    EXPECT_EQ(alg.GetAuxValue(), 0.0f);
    EXPECT_EQ(alg.GetInfoText(), "");
    EXPECT_EQ(alg.GetLeftInputGain(), 1.0f);
    EXPECT_EQ(alg.GetRightInputGain(), 1.0f);
    EXPECT_EQ(alg.GetRequestedOversampling(), 1);
    EXPECT_EQ(alg.GetLearnLengthBlocks(), 10);
    EXPECT_EQ(alg.GetCurrentPreset(), nullptr);
    // adding parameters raised nothing
    EXPECT_FALSE(alg.IsApplyPending());
}

TEST(CZVNDSPAlgInterfaceTest, FindParameterAndCursorWalkInIdOrder)
{
    TestAlgorithm alg;
    EXPECT_EQ(alg.FindParameter(4), nullptr);
    ASSERT_NE(alg.FindParameter(6), nullptr);
    EXPECT_EQ(alg.FindParameter(6)->GetName(), "Channel");
    // The parameters were added as 5, 7, 6, but the cursor yields 5, 6, 7.
    alg.ResetCursors();
    EXPECT_EQ(alg.NextParameter()->GetName(), "Input Volume");
    EXPECT_EQ(alg.NextParameter()->GetName(), "Channel");
    EXPECT_EQ(alg.NextParameter()->GetName(), "Gain");
    EXPECT_EQ(alg.NextParameter(), nullptr);
    EXPECT_EQ(alg.NextPreset()->GetName(), "Clean");
}

TEST(CZVNDSPAlgInterfaceTest, LoadPresetSetsValuesInIdOrder)
{
    TestAlgorithm alg;
    EXPECT_TRUE(alg.LoadPreset("Clean"));
    EXPECT_EQ(alg.FindParameter(5)->GetValue(), 1.0);
    EXPECT_EQ(alg.FindParameter(6)->GetValue(), 2.0);
    EXPECT_EQ(alg.FindParameter(7)->GetValue(), 50.0);
    // 50 on the 0 to 100 range is normalized 0.5.
    EXPECT_EQ(alg.FindParameter(7)->GetNormalized(), 0.5);
    ASSERT_NE(alg.GetCurrentPreset(), nullptr);
    EXPECT_EQ(alg.GetCurrentPreset()->GetName(), "Clean");
    EXPECT_TRUE(alg.IsApplyPending());
}

TEST(CZVNDSPAlgInterfaceTest, LoadPresetOfWrongLengthOrUnknownNameChangesNothing)
{
    TestAlgorithm alg;
    EXPECT_FALSE(alg.LoadPreset("Short"));
    EXPECT_FALSE(alg.LoadPreset("Nope"));
    EXPECT_EQ(alg.FindParameter(5)->GetValue(), 0.0);
    EXPECT_EQ(alg.GetCurrentPreset(), nullptr);
    EXPECT_FALSE(alg.IsApplyPending());
}

TEST(CZVNDSPAlgInterfaceTest, InputModeGains)
{
    TestAlgorithm alg;
    const struct {
        int32_t mode;
        float l, r;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 0, 1}};
    for (const auto& c : cases) {
        alg.SetInputMode(c.mode);
        EXPECT_EQ(alg.GetInputMode(), c.mode);
        EXPECT_EQ(alg.GetLeftInputGain(), c.l);
        EXPECT_EQ(alg.GetRightInputGain(), c.r);
    }
}

TEST(CZVNDSPAlgInterfaceTest, PendingFlagsDriveApplyOncePerBlock)
{
    TestAlgorithm alg;
    float meterIn[2] = {}, meterOut[2] = {};
    // With nothing pending, a block calls neither ApplyParameters path.
    alg.Process(nullptr, nullptr, meterIn, meterOut, 0);
    EXPECT_EQ(alg.applies + alg.resets, 0);
    alg.FindParameter(5)->SetNormalized(0.25);
    alg.Process(nullptr, nullptr, meterIn, meterOut, 0);
    // The second block must not apply again, because the first one cleared the pending flag.
    alg.Process(nullptr, nullptr, meterIn, meterOut, 0);
    EXPECT_EQ(alg.applies, 1);
    alg.RaiseApplyResetPending();
    alg.FindParameter(5)->SetNormalized(0.75);
    // A pending reset together with a value change gives a single reset call and no extra plain
    // apply.
    alg.Process(nullptr, nullptr, meterIn, meterOut, 0);
    EXPECT_EQ(alg.resets, 1);
    EXPECT_EQ(alg.applies, 1);
    EXPECT_EQ(alg.GetLastInputMeter(), meterIn);
    EXPECT_EQ(alg.GetLastOutputMeter(), meterOut);
}

TEST(CZVNDSPAlgInterfaceTest, WritesFromAnotherThreadAreSeenByTheBlock)
{
    // Run under ThreadSanitizer: the writer and the block share no lock.
    TestAlgorithm alg;
    CZVNDSPParameter* p = alg.FindParameter(7);
    // The writer sweeps the normalized value from 0 to 1 while the main thread runs blocks and
    // reads the value.
    std::thread writer([&] {
        for (int i = 0; i <= 1000; ++i)
            p->SetNormalized(i / 1000.0);
    });
    double last = 0.0;
    for (int i = 0; i < 1000; ++i) {
        alg.Process(nullptr, nullptr, nullptr, nullptr, 0);
        last = p->GetValue();
    }
    writer.join();
    // After join, one more block sees the final write, normalized 1, which is 100 on the 0 to 100
    // range.
    alg.Process(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_GE(last, 0.0);
    EXPECT_EQ(p->GetValue(), 100.0);
}

} // namespace
