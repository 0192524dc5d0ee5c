// libtoneplug.so as a host sees it: types and controls, rendering through
// every factory preset, bypass, refusals, settings chunks between instances.
#include "EffectRender.h"
#include "PlugInHost.h"
#include "PlugInHostError.h"

#include "TempDir.h"

#include <platform/FourCC.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class EffectLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { host.Open(KG_TONEPLUG_PATH); }

    static toneplughost::SoundBuffer Input(int32_t channels)
    {
        toneplughost::SoundBuffer s;
        s.rate = 44100;
        s.channels.assign(size_t(channels), std::vector<float>(22050));
        for (int32_t c = 0; c < channels; ++c)
            for (size_t i = 0; i < 22050; ++i)
                s.channels[size_t(c)][i] =
                    0.3f * std::exp(-4.0f * i / 44100.0f) * std::sin(6.2831853f * (110.0f + 55.0f * c) * i / 44100.0f);
        return s;
    }

    kgtest::TempDir home;
    kgtest::ScopedEnv homeEnv{"HOME", home.path().string()};
    kgtest::ScopedEnv configEnv{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    PlugInHost host;
};

TEST_F(EffectLibraryTest, ListsTheThreeTypesWithTheirControls)
{
    const auto types = host.ListTypes();
    ASSERT_EQ(types.size(), 3u);
    const struct {
        const char* id;
        bool realTime;
        int32_t channels;
    } expected[] = {{"kgf1", true, 2}, {"kgf2", true, 1}, {"kgf3", false, 2}};
    for (size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(types[t].typeId, kg::FourCC(*reinterpret_cast<const char(*)[5]>(expected[t].id)));
        EXPECT_EQ(types[t].manufacturerId, kg::FourCC("Zvnx"));
        const PlugInInstance instance = host.CreateInstance(types[t].typeId);
        EXPECT_EQ(host.IsRealTime(instance), expected[t].realTime);
        EXPECT_EQ(host.InputCount(instance), expected[t].channels);
        EXPECT_EQ(host.OutputCount(instance), expected[t].channels);
        const auto controls = host.ListControls(instance);
        ASSERT_EQ(controls.size(), 34u);
        EXPECT_EQ(controls[0].name, "Bypass");
        EXPECT_EQ(controls[1].name, "Input");
        EXPECT_EQ(controls[2].name, "Quality");
        EXPECT_EQ(controls[3].name, "Learn");
        EXPECT_EQ(controls[28].name, "Gain");
        host.DestroyInstance(instance);
    }
}

TEST_F(EffectLibraryTest, EveryFactoryPresetRendersFiniteChangedAudio)
{
    const auto input = Input(2);
    for (const std::string& preset : toneplughost::FactoryPresetNames()) {
        for (const char* type : {"kgf3", "kgf1"}) {
            toneplughost::EffectRenderSettings settings;
            settings.type = type;
            settings.preset = preset;
            const auto out = toneplughost::RenderThroughEffect(host, input, settings);
            ASSERT_EQ(out.channels.size(), 2u);
            double difference = 0.0;
            for (size_t c = 0; c < 2; ++c) {
                for (size_t i = 0; i < out.channels[c].size(); ++i) {
                    ASSERT_TRUE(std::isfinite(out.channels[c][i])) << preset << " " << type;
                    difference += std::fabs(out.channels[c][i] - input.channels[c][i]);
                }
            }
            EXPECT_GT(difference, 1.0) << preset << " " << type;
        }
    }
}

TEST_F(EffectLibraryTest, BypassRendersTheInputExactly)
{
    for (const char* type : {"kgf3", "kgf1", "kgf2"}) {
        const auto input = Input(std::string(type) == "kgf2" ? 1 : 2);
        toneplughost::EffectRenderSettings settings;
        settings.type = type;
        settings.controls = {{"Bypass", 1.0f}};
        const auto out = toneplughost::RenderThroughEffect(host, input, settings);
        ASSERT_EQ(out.channels.size(), input.channels.size()) << type;
        for (size_t c = 0; c < out.channels.size(); ++c)
            EXPECT_EQ(out.channels[c], input.channels[c]) << type;
    }
}

TEST_F(EffectLibraryTest, MonoOfflineInputIsHeardWithInputRight)
{
    const auto input = Input(1);
    toneplughost::EffectRenderSettings settings;
    settings.controls = {{"Input", 1.0f}};
    const auto out = toneplughost::RenderThroughEffect(host, input, settings);
    double energy = 0.0;
    for (float v : out.channels[0])
        energy += double(v) * v;
    EXPECT_GT(energy, 1e-3);
}

TEST_F(EffectLibraryTest, UnknownPresetControlOrTypeIsRefusedWithItsName)
{
    const auto input = Input(2);
    toneplughost::EffectRenderSettings bad;
    bad.preset = "No Such Preset";
    try {
        toneplughost::RenderThroughEffect(host, input, bad);
        FAIL();
    } catch (const PlugInHostError& e) {
        EXPECT_NE(std::string(e.what()).find("No Such Preset"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Orange Xtreme"), std::string::npos);
    }
    toneplughost::EffectRenderSettings control;
    control.controls = {{"Loudness", 0.5f}};
    EXPECT_THROW(toneplughost::RenderThroughEffect(host, input, control), PlugInHostError);
    toneplughost::EffectRenderSettings range;
    range.controls = {{"Gain", 1.5f}};
    EXPECT_THROW(toneplughost::RenderThroughEffect(host, input, range), PlugInHostError);
    toneplughost::EffectRenderSettings type;
    type.type = "kgf9";
    EXPECT_THROW(toneplughost::RenderThroughEffect(host, input, type), PlugInHostError);
}

TEST_F(EffectLibraryTest, SettingsChunkCarriesEveryControlToAnotherInstance)
{
    const PlugInInstance a = host.CreateInstance(kg::FourCC("kgf1"));
    const PlugInInstance b = host.CreateInstance(kg::FourCC("kgf1"));
    for (int32_t index = 5; index <= 34; ++index)
        host.SetControl(a, index, static_cast<int32_t>(-2000000000LL + index * 100000000LL));
    const auto chunk = host.SaveChunk(a, kg::FourCC("elck"));
    host.RestoreChunk(b, chunk);
    for (int32_t index = 5; index <= 34; ++index)
        EXPECT_EQ(host.GetControl(b, index), host.GetControl(a, index)) << index;
    host.DestroyInstance(a);
    host.DestroyInstance(b);
}

} // namespace
