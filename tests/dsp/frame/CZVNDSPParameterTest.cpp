#include "CZVNDSPAlgInterface.h"
#include "CZVNDSPParameter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CurveCase {
    int32_t curve;
    double minimum, maximum;
    double normalized; // input of FromNormalized
    double expectedValue; // FromNormalized(normalized)
    double value; // input of ToNormalized
    double expectedNorm; // ToNormalized(value)
};

class CurveTest : public ::testing::TestWithParam<CurveCase> { };

TEST_P(CurveTest, MapsBothWays)
{
    const CurveCase c = GetParam();
    CZVNDSPParameter p(nullptr, "p", "", c.minimum, c.maximum, 1.0, c.minimum, c.curve);
    EXPECT_NEAR(p.FromNormalized(c.normalized), c.expectedValue, 1e-9);
    EXPECT_NEAR(p.ToNormalized(c.value), c.expectedNorm, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveTest,
                         ::testing::Values(
                             // linear: clamped inverse
                             CurveCase{0, -20, 20, 0.25, -10, -30, 0.0}, CurveCase{0, -20, 20, 0.75, 10, 25, 1.0},
                             CurveCase{0, -20, 20, 0.5, 0, 10, 0.75},
                             // integer: nearest whole number, ties away from zero
                             CurveCase{1, 0, 4, 0.375, 2, 2.4, 0.5}, CurveCase{1, 0, 4, 0.625, 3, 2.6, 0.75},
                             CurveCase{1, -4, 0, 0.375, -3, 9, 1.0},
                             // list behaves as linear
                             CurveCase{3, 0, 4, 0.5, 2, -1, 0.0},
                             // logarithmic
                             CurveCase{4, 20, 20000, 0.5, std::sqrt(20.0 * 20000.0), 200, 1.0 / 3.0},
                             CurveCase{4, 20, 20000, 0.0, 20, 10, 0.0}, CurveCase{4, 20, 20000, 1.0, 20000, 1e6, 1.0},
                             // square: the inverse is not clamped above
                             CurveCase{6, 0, 100, 0.5, 25, 25, 0.5}, CurveCase{6, 0, 100, 1.0, 100, 400, 2.0},
                             CurveCase{6, 0, 100, 0.0, 0, -5, 0.0},
                             // unknown curve numbers behave as linear
                             CurveCase{9, 0, 10, 0.3, 3, 7, 0.7}));

TEST(CZVNDSPParameterTest, LogarithmicNormalizedOneIsExactlyMaximum)
{
    CZVNDSPParameter p(nullptr, "f", "Hz", 20.0, 20000.0, 1.0, 1000.0, 4);
    p.SetNormalized(1.0);
    EXPECT_EQ(p.GetValue(), 20000.0);
}

TEST(CZVNDSPParameterTest, DegenerateRangeNormalisesToZero)
{
    CZVNDSPParameter list(nullptr, "Left Speaker Model", {"Rect 4x12V30 Closed Back"}, 0.0);
    EXPECT_EQ(list.GetMaximum(), 0.0);
    for (double v : {-3.0, 0.0, 5.0})
        EXPECT_EQ(list.ToNormalized(v), 0.0);
    for (int32_t curve : {0, 1, 5, 6}) {
        CZVNDSPParameter p(nullptr, "p", "", 3.0, 3.0, 1.0, 3.0, curve);
        EXPECT_EQ(p.ToNormalized(3.0), 0.0) << curve;
        EXPECT_EQ(p.ToNormalized(7.0), 0.0) << curve;
    }
}

TEST(CZVNDSPParameterTest, ListParameterTakesItsRangeFromItems)
{
    CZVNDSPParameter p(nullptr, "Channel", {"OR NORM", "OR CLN", "OR MOD", "RED NORM", "RED VINT"}, 1.0);
    EXPECT_EQ(p.GetMinimum(), 0.0);
    EXPECT_EQ(p.GetMaximum(), 4.0);
    EXPECT_EQ(p.GetStep(), 1.0);
    EXPECT_EQ(p.GetCurve(), 3);
    EXPECT_EQ(p.GetLabels().size(), 5u);
    EXPECT_EQ(p.GetDefaultNormalized(), 0.25);
    EXPECT_EQ(p.GetNormalized(), 0.25);
    EXPECT_FALSE(p.GetExtraFlag1());
    EXPECT_EQ(p.GetExtraValue(), 0);
    EXPECT_TRUE(p.GetExtraFlag2());
}

TEST(CZVNDSPParameterTest, ReadersRoundListValues)
{
    CZVNDSPParameter p(nullptr, "Channel", {"a", "b", "c"}, 0.0);
    p.SetValue(1.6);
    EXPECT_EQ(p.GetRoundedValue(), 2);
    p.SetValue(1.4);
    EXPECT_EQ(p.GetRoundedValue(), 1);
}

TEST(CZVNDSPParameterTest, CurveFiveSnapsTheMinimumToZero)
{
    // 0.001 of a 60 dB span rounds to -60 exactly only through the snap rule
    CZVNDSPParameter p(nullptr, "lvl", "dB", -60.0, 0.0, 1.0, -30.0, 5);
    p.SetNormalized(1e-20);
    EXPECT_EQ(p.GetValue(), -60.0);
    EXPECT_EQ(p.GetNormalized(), 0.0);
    p.SetNormalized(0.5);
    EXPECT_EQ(p.GetNormalized(), 0.5);
    EXPECT_EQ(p.GetValue(), -30.0);
}

class ProbeAlgorithm : public CZVNDSPAlgInterface {
public:
    ProbeAlgorithm() : CZVNDSPAlgInterface(44100.0, 512) { }
    void Process(float* [2], float* [2], float*, float*, int32_t) noexcept override { ApplyPendingParameters(); }
    int32_t ApplyParameters(bool reset) override
    {
        (reset ? resets : applies)++;
        return 0;
    }
    void ResetState() override { }
    std::string GetInfoText() const override { return "probe"; }
    int applies = 0;
    int resets = 0;
};

TEST(CZVNDSPParameterTest, EveryWriteRaisesTheOwnersFlag)
{
    ProbeAlgorithm alg;
    auto* p =
        alg.AddParameter(5, std::make_unique<CZVNDSPParameter>(&alg, "Input Volume", "dB", -20.0, 20.0, 1.0, 0.0, 0));
    EXPECT_FALSE(alg.IsApplyPending());
    p->SetValue(0.0); // same value: still raised
    EXPECT_TRUE(alg.IsApplyPending());
    EXPECT_TRUE(alg.TakeApplyPending());
    EXPECT_FALSE(alg.IsApplyPending());
    p->SetNormalized(0.5);
    EXPECT_TRUE(alg.IsApplyPending());
    EXPECT_EQ(p->GetValue(), 0.0);
}

} // namespace
