#include "CZVNAudioParameterCfg.h"
#include "CZVNDSPCrossPoint.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "ZVNEventVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CrossPoint : public ::testing::Test {
protected:
    // Configures a fresh unit with an empty effect module and opens it by name, expecting
    // `expected` (0 on success, 1 on refusal below). The cast selects the plug-in interface's Open
    // rather than the module's program Open.
    std::shared_ptr<CZVNDSPCrossPoint> Open(const std::string& name, int32_t expected = 0)
    {
        auto unit = std::make_shared<CZVNDSPCrossPoint>(broker, "xp");
        unit->Configure(std::make_shared<CZVNEffectModuleCfg>());
        EXPECT_EQ(expected, static_cast<IZVNAudioPlugIn&>(*unit).Open(name)) << name;
        return unit;
    }
    // values needs at least `channels` entries; each channel holds its value in all 4 frames.
    static std::unique_ptr<CZVNAudioBus<float>> Bus(int32_t channels, std::vector<float> values)
    {
        auto bus = std::make_unique<CZVNAudioBus<float>>(0, 48000.0);
        bus->Resize(channels, 4, 4);
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t j = 0; j < 4; ++j)
                bus->GetBuffer(uint32_t(c))->GetSamples()[j] = values[size_t(c)];
        return bus;
    }
    std::shared_ptr<CZVNHostController> broker =
        std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
};

struct DefaultCase {
    const char* name;
    std::vector<double> coefficients;
};

TEST_F(CrossPoint, DefaultMatricesFollowTheirSize)
{
    const double r = 1.0 / std::sqrt(2.0);
    const double third = 1.0 / 3.0;
    // Square shapes get the identity matrix, while other shapes spread weight: 1/3 for each of the
    // six cells of 3 x 2 and 2 x 3, 1/sqrt(2) for 2 x 1 and 1 x 2, and 1 for every input of 8 x 1.
    const DefaultCase cases[] = {
        {"Crosspoint 2 x 2", {1, 0, 0, 1}},
        {"Crosspoint 3 x 2", {third, third, third, third, third, third}},
        {"Crosspoint 2 x 3", {third, third, third, third, third, third}},
        {"Crosspoint 2 x 1", {r, r}},
        {"Crosspoint 1 x 2", {r, r}},
        {"Crosspoint 4 x 4", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"Crosspoint 8 x 1", {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const DefaultCase& c : cases) {
        auto unit = Open(c.name);
        // There is one target chain id plus one coefficient per matrix cell, so a 2 x 2 unit has 5
        // parameters.
        ASSERT_EQ(int32_t(1 + c.coefficients.size()), unit->GetParameterCount()) << c.name;
        EXPECT_EQ("Target Chain Id", unit->GetParameterName(0));
        for (size_t k = 0; k < c.coefficients.size(); ++k) {
            double value = -1.0;
            unit->GetParameter(int32_t(k + 1), value);
            EXPECT_NEAR(c.coefficients[k], value, 1e-12) << c.name << " coefficient " << k;
        }
    }
    // Coefficient k is input * outputs + output, as the mixing test shows, so parameter 3 (k = 2)
    // is input 1 to output 0, and its name carries those two digits.
    EXPECT_EQ("Coeff: 10", Open("Crosspoint 2 x 2")->GetParameterName(3));
}

TEST_F(CrossPoint, NamesWithoutTwoNumbersOrOutOfRangeAreRefused)
{
    // These names lack a number, go out of range, are negative, carry trailing text or overflow; a
    // refused Open returns 1 and leaves no parameters and an empty effect name.
    for (const char* name : {"Crosspoint 2 x", "Crosspoint 99999 x 2", "Crosspoint -1 x 2", "Crosspoint 2 x 2 extra",
                             "Crosspoint 2 x 99999999999"}) {
        auto unit = Open(name, 1);
        EXPECT_EQ(0, unit->GetParameterCount()) << name;
        EXPECT_EQ("", unit->GetEffectName()) << name;
    }
}

TEST_F(CrossPoint, ParameterValuesMapThroughTheirCurves)
{
    auto unit = Open("Crosspoint 2 x 2");
    CZVNAudioParameterCfg info;
    // Parameter 0 reads back exactly as set, but its info value works on a whole number: 2.5
    // becomes 3, which maps to (3 + 1) / 257, and -0.5 becomes -1, which maps to 0.
    unit->SetParameter(0, 2.5);
    double value = 0.0;
    unit->GetParameter(0, value);
    EXPECT_DOUBLE_EQ(2.5, value);
    ASSERT_EQ(0, unit->GetParameterInfo(0, info));
    EXPECT_DOUBLE_EQ(4.0 / 257.0, info.GetValue()) << "the whole number 3";
    unit->SetParameter(0, -0.5);
    unit->GetParameterInfo(0, info);
    EXPECT_DOUBLE_EQ(0.0, info.GetValue()) << "the whole number -1";

    unit->SetParameter(-1, 0.5); // refused, not an element before the first
    // Index -1 and index 5, one past the last of five, are both refused: the name is "n/a" and the
    // info result is 1.
    EXPECT_EQ("n/a", unit->GetParameterName(-1));
    EXPECT_EQ(1, unit->GetParameterInfo(-1, info));
    EXPECT_EQ(1, unit->GetParameterInfo(5, info));
}

TEST_F(CrossPoint, MixesInputsWeightedByTheMatrixIntoTheTargetChain)
{
    auto unit = Open("Crosspoint 2 x 2");
    // The mix reaches the target, so chain id 2.7 selects routing entry 2; the coefficients are
    // clamped to 0..1.
    unit->SetParameters({2.7, 1.5, 0.5, 0.25, -0.2}); // 1.5 acts as 1.0, -0.2 as 0.0
    auto workBus = Bus(2, {2.0f, 4.0f});
    CZVNAudioBus<float>& work = *workBus;
    auto target = std::make_shared<CZVNAudioBus<float>>(0, 48000.0);
    target->Resize(2, 4, 4);
    target->GetBuffer(0)->GetSamples()[0] = 10.0f;
    ZVNRoutingMap routing{{2, target}, {3, nullptr}};

    unit->ProcessWithChannelMap(work, work, routing);
    // Output c adds the sum over inputs i of input i times coefficient i * 2 + c to what the
    // target already held, which is 10 at frame 0.
    EXPECT_FLOAT_EQ(10.0f + 2.0f * 1.0f + 4.0f * 0.25f, target->GetBuffer(0)->GetSamples()[0]);
    EXPECT_FLOAT_EQ(2.0f * 0.5f + 4.0f * 0.0f, target->GetBuffer(1)->GetSamples()[3]);
    EXPECT_FLOAT_EQ(2.0f, work.GetBuffer(0)->GetSamples()[0]) << "the work bus passes through";

    unit->SetParameter(0, -1.0);
    target->Clear();
    unit->ProcessWithChannelMap(work, work, routing);
    EXPECT_FLOAT_EQ(0.0f, target->GetBuffer(0)->GetSamples()[0]) << "no chain -1: nothing mixed";
    unit->SetParameter(0, 3.0);
    unit->ProcessWithChannelMap(work, work, routing); // an entry without a bus is skipped
}

TEST_F(CrossPoint, ProcessCopiesChannelToChannelAndStoresItsValuesBack)
{
    // Five stored parameter slots, one per unit parameter, give SaveState a place to write;
    // parameter 0's 4.0 lands in slot 0.
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    for (int k = 0; k < 5; ++k)
        configuration->GetParameters().push_back(std::make_shared<CZVNAudioParameterCfg>());
    auto unit = std::make_shared<CZVNDSPCrossPoint>(broker, "xp");
    unit->Configure(configuration);
    static_cast<IZVNAudioPlugIn&>(*unit).Open("Crosspoint 2 x 2");
    unit->SetParameter(0, 4.0);
    EXPECT_EQ(0, unit->SaveState());
    EXPECT_DOUBLE_EQ(4.0,
                     std::static_pointer_cast<CZVNAudioParameterCfg>(configuration->GetParameters()[0])->GetValue());

    auto in = Bus(2, {1.0f, 2.0f});
    auto out = Bus(2, {0.0f, 0.0f});
    // Plain Process maps input channel to output channel one for one, so output 1 reads input 1's
    // 2.0 rather than a matrix mix.
    unit->Process(*in, *out);
    EXPECT_FLOAT_EQ(2.0f, out->GetBuffer(1)->GetSamples()[2]);
}

} // namespace
