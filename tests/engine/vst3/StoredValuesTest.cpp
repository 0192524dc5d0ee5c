// Stored parameter values and states belong to the plug-in that wrote them:
// an effect slot that changes plug-in starts the new one from its own
// defaults, in both formats; and a VST 3 plug-in's hidden and read-only
// parameters are never written by the host.
#include <gtest/gtest.h>

#include <string>

#include "CZVNAudioParameterCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST3PlugIn.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "IZVNAudioPlugIn.h"
#include "Vst2TestBench.h"
#include "ZVNEffectModuleRequest.h"

namespace {

const std::string kVst2 = KG_VST2_FIXTURES;
const std::string kVst3 = KG_VST3_FIXTURES;
const char kSlot[] = "<dict><key>Program</key><dict><key>Chain Contents</key></dict></dict>";

struct Kind {
    const char* name;
    std::string gain, tone;
};

class StoredValues : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        for (const auto& [effect, path] : {std::pair{"KG Test Gain", GetParam().gain}, {"KG Test Tone", GetParam().tone}}) {
            auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
            item->SetEffectName(effect);
            item->SetModulePath(path);
            bench.configuration->GetVSTListItems().push_back(item);
        }
    }

    /** Loads the slot's plug-in as the chain content does. */
    std::shared_ptr<IZVNAudioPlugIn> Load()
    {
        ZVNEffectModuleRequests requests;
        requests[kSlot] = {kSlot, slot, nullptr};
        bench.host->LoadPlugIns(requests);
        return requests[kSlot].unit;
    }

    static int32_t IndexOf(IZVNAudioPlugIn& unit, const std::string& name)
    {
        for (int32_t i = 0; i < unit.GetParameterCount(); ++i)
            if (unit.GetParameterName(i) == name)
                return i;
        return -1;
    }

    static double ValueOf(IZVNAudioPlugIn& unit, const std::string& name)
    {
        double value = -1.0;
        unit.GetParameter(IndexOf(unit, name), value);
        return value;
    }

    /** The slot after the gain ran with Gain at 0.9 and stored its values. */
    void StoreGainValues()
    {
        slot->SetName("KG Test Gain");
        auto gain = Load();
        ASSERT_TRUE(gain) << bench.host->GetLastLoadError();
        ASSERT_EQ(gain->SetParameter(IndexOf(*gain, "Gain"), 0.9), 0);
        ASSERT_EQ(gain->SaveState(), 0);
        gain->Terminate();
    }

    kgtest::Vst2TestBench bench;
    std::shared_ptr<CZVNEffectModuleCfg> slot = std::make_shared<CZVNEffectModuleCfg>();
};

TEST_P(StoredValues, TheSamePlugInGetsItsValuesBack)
{
    StoreGainValues();
    const std::string writer = slot->GetIdentifier();
    auto again = Load();
    ASSERT_TRUE(again);
    EXPECT_EQ(slot->GetIdentifier(), writer);
    // DPF's single-class VST 3 reports a value set from outside only after
    // its next block; its VST 2 build at once.
    if (std::string(GetParam().name) == "VST2") {
        EXPECT_NEAR(ValueOf(*again, "Gain"), 0.9, 1e-6);
    }
    again->Terminate();
}

TEST_P(StoredValues, AnotherPlugInStartsFromItsOwnDefaults)
{
    // Also for a slot stored before the writer's identity was kept: the
    // stored parameter names tell.
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "stored without identity" : "stored with identity");
        slot = std::make_shared<CZVNEffectModuleCfg>();
        StoreGainValues();
        ASSERT_FALSE(slot->GetIdentifier().empty());
        if (legacy)
            slot->SetIdentifier({});
        slot->SetName("KG Test Tone");
        auto tone = Load();
        ASSERT_TRUE(tone) << bench.host->GetLastLoadError();
        EXPECT_NEAR(ValueOf(*tone, "Tone"), 0.3, 1e-6);
        EXPECT_NEAR(ValueOf(*tone, "Level"), 0.8, 1e-6);
        // The slot now holds the new plug-in's own parameters and identity.
        std::vector<std::string> names;
        for (const auto& entry : slot->GetParameters())
            names.push_back(std::dynamic_pointer_cast<CZVNAudioParameterCfg>(entry)->GetName());
        EXPECT_NE(std::find(names.begin(), names.end(), "Level"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "Gain"), names.end());
        EXPECT_NE(slot->GetIdentifier().find(std::string(GetParam().name)), std::string::npos) << slot->GetIdentifier();
        tone->Terminate();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoredValues,
                         ::testing::Values(Kind{"VST2", kVst2 + "/KGTestGain.so", kVst2 + "/KGTestTone.so"},
                                           Kind{"VST3", kVst3 + "/KGTestGain.vst3", kVst3 + "/KGTestTone.vst3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Vst3HiddenParameters, AreReadOnlyToUsersRoutesAndStoredValues)
{
    kgtest::Vst2TestBench bench;
    auto unit = std::dynamic_pointer_cast<CZVNVST3PlugIn>(bench.host->LoadVst3Module(kVst3 + "/KGTestTone.vst3", "fx"));
    ASSERT_TRUE(unit) << bench.host->GetLastLoadError();
    auto slot = std::make_shared<CZVNEffectModuleCfg>();
    unit->Configure(slot);
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open("KG Test Tone"), 0);
    unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64));

    struct Expect {
        const char* name;
        bool hidden, writable;
    };
    const Expect cases[] = {
        {"Tone", false, true}, {"Level", false, true}, {"Meter", false, false}, {"Current Program", true, false}};
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t index = -1;
        for (int32_t i = 0; i < unit->GetParameterCount(); ++i)
            if (unit->GetParameterName(i) == c.name)
                index = i;
        ASSERT_GE(index, 0);
        EXPECT_EQ(unit->IsParameterHidden(index), c.hidden);
        EXPECT_EQ(unit->IsParameterWritable(index), c.writable);
        CZVNAudioParameterCfg info;
        ASSERT_EQ(unit->GetParameterInfo(index, info), 0);
        EXPECT_EQ(bool(info.GetReadOnly() == true), !c.writable) << "what the routes dialog offers";
        double before = -1.0;
        unit->GetParameter(index, before);
        const double asked = before < 0.5 ? 0.75 : 0.25;
        // A MIDI route's record and a stored value take the same ways in.
        EXPECT_EQ(unit->SetParameter(index, asked) == 0, c.writable);
        std::vector<double> values(size_t(unit->GetParameterCount()), -1.0);
        values[size_t(index)] = asked;
        unit->SetParameters(values);
        double after = -1.0;
        unit->GetParameter(index, after);
        if (!c.writable) {
            EXPECT_NEAR(after, before, 1e-6) << "the host wrote a parameter the plug-in keeps to itself";
        }
    }
    unit->Terminate();
}

} // namespace
