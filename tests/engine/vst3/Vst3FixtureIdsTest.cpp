// A VST 3 plug-in as the DPF-built ones never are: parameter ids 1000,
// 1001, 1002 instead of their positions, a state without its parameter
// values, a mono input and a stereo output bus (KGIds.vst3, which records
// what the host gave it). Values reach and come from the right id, a value
// at either end of its range survives a save and a new instance, and the
// plug-in is told the arrangements of its own buses.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "CZVNEffectModuleCfg.h"
#include "CZVNVST3PlugIn.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "IZVNAudioPlugIn.h"
#include "Vst2TestBench.h"
#include "ZVNEffectModuleRequest.h"

namespace {

const std::string kBundle = std::string(KG_VST3_FIXTURES) + "/KGIds.vst3";
const std::string kLibrary = kBundle + "/Contents/x86_64-linux/KGIds.so";
const char kClass[] = "KG Ids";
const char kSlot[] = "<dict><key>Program</key><dict><key>Chain Contents</key></dict></dict>";
constexpr vst3::ParamID kFirstId = 1000;
constexpr double kDefaults[] = {0.1, 0.2, 0.3};
constexpr vst3::SpeakerArrangement kMono = 0x80000;
constexpr vst3::SpeakerArrangement kStereo = 0x3;

using ArrangementsProc = void (*)(uint64_t*, int32_t*, uint64_t*, int32_t*);
using ProcessedProc = double (*)(uint32_t);

/** A symbol of the fixture module while a unit holds it loaded. */
template <class Proc>
Proc FixtureSymbol(const char* name)
{
    void* handle = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    auto proc = reinterpret_cast<Proc>(dlsym(handle, name));
    dlclose(handle); // the unit's own reference keeps it loaded
    return proc;
}

class Vst3Ids : public ::testing::Test {
protected:
    /** Opened, set up and given a mono-in, stereo-out channel setup, as a chain does. */
    std::shared_ptr<CZVNVST3PlugIn> Open()
    {
        auto unit = std::dynamic_pointer_cast<CZVNVST3PlugIn>(bench.host->LoadVst3Module(kBundle, "fx"));
        EXPECT_TRUE(unit) << bench.host->GetLastLoadError();
        if (!unit)
            return unit;
        unit->Configure(std::make_shared<CZVNEffectModuleCfg>());
        EXPECT_EQ(static_cast<IZVNAudioPlugIn&>(*unit).Open(kClass), 0);
        EXPECT_EQ(unit->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64)), 0);
        EXPECT_EQ(unit->SetChannelSetup({0}, {0, 1}), 0);
        return unit;
    }

    /** One block of 0.5 on the mono input; the output bus. */
    static std::unique_ptr<CZVNAudioBus<float>> Block(CZVNVST3PlugIn& unit)
    {
        CZVNAudioBus<float> input(0, 48000.0);
        input.Resize(1, 64, 64);
        for (int i = 0; i < 64; ++i)
            input.GetBuffer(0)->GetSamples()[i] = 0.5f;
        auto output = std::make_unique<CZVNAudioBus<float>>(1, 48000.0);
        output->Resize(2, 64, 64);
        unit.Process(input, *output);
        return output;
    }

    kgtest::Vst2TestBench bench;
};

TEST_F(Vst3Ids, EachIndexMovesAndReadsItsOwnIdOnly)
{
    auto unit = Open();
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetParameterCount(), 3);
    const auto processed = FixtureSymbol<ProcessedProc>("KGFixtureProcessedValue");
    ASSERT_NE(processed, nullptr);

    struct Case {
        int32_t index;
        double value;
    };
    const Case cases[] = {{1, 0.75}, {0, 0.55}, {2, 0.95}};
    double expected[] = {kDefaults[0], kDefaults[1], kDefaults[2]};
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        vst3::ParamID id = 0;
        ASSERT_TRUE(unit->ParameterIdAt(c.index, id));
        EXPECT_EQ(id, kFirstId + vst3::ParamID(c.index));
        ASSERT_EQ(unit->SetParameter(c.index, c.value), 0);
        expected[c.index] = c.value;
        Block(*unit);
        EXPECT_DOUBLE_EQ(processed(kFirstId + vst3::ParamID(c.index)), c.value) << "the block brought it to its id";
        for (int32_t i = 0; i < 3; ++i) {
            double value = -2.0;
            ASSERT_EQ(unit->GetParameter(i, value), 0);
            EXPECT_DOUBLE_EQ(value, expected[i]) << "read at index " << i;
        }
    }
}

TEST_F(Vst3Ids, ValuesAtTheEndsOfTheirRangeComeBackInANewInstance)
{
    // The plug-in's state holds none of these: the slot's stored values bring them back.
    auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
    item->SetEffectName(kClass);
    item->SetModulePath(kBundle);
    bench.configuration->GetVSTListItems().push_back(item);
    auto slot = std::make_shared<CZVNEffectModuleCfg>();
    slot->SetName(kClass);
    auto load = [&] {
        ZVNEffectModuleRequests requests;
        requests[kSlot] = {kSlot, slot, nullptr};
        bench.host->LoadPlugIns(requests);
        return requests[kSlot].unit;
    };
    const double saved[] = {1.0, 0.0, 0.65};
    {
        auto unit = load();
        ASSERT_TRUE(unit) << bench.host->GetLastLoadError();
        for (int32_t i = 0; i < 3; ++i)
            ASSERT_EQ(unit->SetParameter(i, saved[i]), 0);
        ASSERT_EQ(unit->SaveState(), 0);
        unit->Terminate();
    }
    auto again = load();
    ASSERT_TRUE(again) << bench.host->GetLastLoadError();
    for (int32_t i = 0; i < 3; ++i) {
        double value = -2.0;
        ASSERT_EQ(again->GetParameter(i, value), 0);
        EXPECT_DOUBLE_EQ(value, saved[i]) << "parameter " << i << " (default " << kDefaults[i] << ")";
    }
    again->Terminate();
}

TEST_F(Vst3Ids, AMonoInStereoOutPlugInIsToldMonoInAndStereoOut)
{
    auto unit = Open();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetMainChannelCounts(), std::make_pair(1, 2));
    const auto arrangements = FixtureSymbol<ArrangementsProc>("KGFixtureLastArrangements");
    ASSERT_NE(arrangements, nullptr);
    uint64_t input = 0, output = 0;
    int32_t inputs = -1, outputs = -1;
    arrangements(&input, &inputs, &output, &outputs);
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(outputs, 1);
    EXPECT_EQ(input, kMono) << std::hex << input;
    EXPECT_EQ(output, kStereo) << std::hex << output;
    // The mono input reaches both output channels.
    const auto bus = Block(*unit);
    EXPECT_FLOAT_EQ(bus->GetBuffer(0)->GetSamples()[63], 0.5f);
    EXPECT_FLOAT_EQ(bus->GetBuffer(1)->GetSamples()[63], 0.5f);
}

} // namespace
