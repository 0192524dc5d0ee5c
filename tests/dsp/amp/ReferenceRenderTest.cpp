// Every factory preset at every quality against renders kept from an earlier
// build of the chain: a faster chain must still sound the same. Sums in
// another order and the wider instruction sets' fused multiply-adds move
// the output by rounding only; the difference stays 90 dB below the signal.
//
// KG_WRITE_REFERENCE_RENDERS=<folder> writes the renders there instead of
// comparing (how the kept files were made).
#include "AmpTestSupport.h"

#include "CZVNKolGrenFreeParentDSP.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr size_t kFrames = 12000; // a quarter second: head and tail of the reverb both sound
constexpr double kLimitDb = -90.0;

struct Case {
    int preset;
    int quality;
    bool wide; // the wider instruction sets' code where the processor has it, else the baseline
};

std::string FileName(const Case& c)
{
    std::string name = CZVNKolGrenFreeParentDSP::kFactoryPresetNames[static_cast<size_t>(c.preset)];
    std::replace(name.begin(), name.end(), ' ', '-');
    return name + "-q" + std::to_string(c.quality) + ".f32";
}

/** Left and right output, one after the other. */
std::vector<float> Render(const Case& c)
{
    AmpRig rig(kgtest::BuildTreeFolders());
    EXPECT_TRUE(rig.LoadPreset(CZVNKolGrenFreeParentDSP::kFactoryPresetNames[static_cast<size_t>(c.preset)]));
    EXPECT_TRUE(rig.SetQuality(c.quality));
    rig.SetSampleRate(kRate);
    const std::vector<float> in = kgtest::PluckedTone(kRate, double(kFrames) / kRate);
    std::vector<float> l, r;
    kgtest::RenderMono(rig, in, l, r, kBlock);
    l.insert(l.end(), r.begin(), r.end());
    return l;
}

bool WriteFloats(const std::string& path, const std::vector<float>& x)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(x.data(), sizeof(float), x.size(), f) == x.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<float> ReadFloats(const std::string& path, size_t count)
{
    std::vector<float> x(count);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return {};
    const size_t got = std::fread(x.data(), sizeof(float), count, f);
    std::fclose(f);
    if (got != count)
        return {};
    return x;
}

class ReferenceRenderTest : public ::testing::TestWithParam<Case> { };

TEST_P(ReferenceRenderTest, StaysWithin90dBOfTheKeptRender)
{
    const Case c = GetParam();
    if (c.wide && !CpuFeatures::HasWide())
        GTEST_SKIP() << "this processor lacks AVX2 with fused multiply-add";
    CpuFeatures::SetWideAllowed(c.wide);
    const std::vector<float> now = Render(c);
    CpuFeatures::SetWideAllowed(true);
    ASSERT_EQ(now.size(), 2 * kFrames);
    if (const char* out = std::getenv("KG_WRITE_REFERENCE_RENDERS")) {
        if (c.wide)
            return;
        ASSERT_TRUE(WriteFloats(std::string(out) + "/" + FileName(c), now));
        return;
    }
    const std::vector<float> kept = ReadFloats(std::string(KG_REFERENCE_RENDER_DIR) + "/" + FileName(c), 2 * kFrames);
    ASSERT_EQ(kept.size(), 2 * kFrames) << FileName(c) << " is missing or short";

    double peak = 0.0, diff = 0.0;
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(std::isfinite(now[i])) << "sample " << i;
        peak = std::max(peak, std::fabs(double(kept[i])));
        diff = std::max(diff, std::fabs(double(now[i]) - double(kept[i])));
    }
    ASSERT_GT(peak, 1e-3) << "the kept render is silent";
    const double db = diff > 0.0 ? 20.0 * std::log10(diff / peak) : -400.0;
    RecordProperty("difference_dB", std::to_string(db));
    EXPECT_LE(db, kLimitDb) << FileName(c) << ": difference peak " << diff << " against signal peak " << peak;
}

// Three roads through the preamplifier and the power amplifier: stage after
// stage over each block; the preamplifier's stages sample by sample and then
// the power amplifier's block; all of them in one sample loop. They give the
// same output: bit for bit on the baseline code, within rounding on the wide
// one (the loops are compiled apart, and fused multiply-adds may fall
// differently). Each render switches to the next preset late, between
// blocks, so channel, presence and feedback routing change on the way; the
// presence has settled by then, so the power amplifier's network is looked
// at only where a block would look at it.
TEST(RenderRoads, GiveTheSameOutput)
{
    const std::vector<float> in = kgtest::PluckedTone(kRate, 0.8);
    const size_t late = in.size() * 7 / 8;
    struct Road {
        bool runners;
        bool oneLoop;
    };
    const Road roads[3] = {{false, false}, {true, false}, {true, true}};
    // One rig per road, carried from case to case alike.
    std::vector<std::unique_ptr<AmpRig>> rigs;
    for (int k = 0; k < 3; ++k)
        rigs.push_back(std::make_unique<AmpRig>(kgtest::BuildTreeFolders()));
    auto render = [&](int k, int preset, int quality) {
        CZVNMesaBoogieDualRectFreeDSP::SetSampleRunnersAllowed(roads[k].runners);
        CZVNKolGrenFreeParentDSP::SetOneSampleLoopAllowed(roads[k].oneLoop);
        AmpRig& rig = *rigs[static_cast<size_t>(k)];
        EXPECT_TRUE(rig.SetQuality(quality));
        EXPECT_TRUE(rig.LoadPreset(CZVNKolGrenFreeParentDSP::kFactoryPresetNames[static_cast<size_t>(preset)]));
        rig.SetSampleRate(kRate);
        std::vector<float> l(in.size()), r(in.size());
        rig.Render(in.data(), in.data(), l.data(), r.data(), static_cast<int64_t>(late), 480);
        EXPECT_TRUE(
            rig.LoadPreset(CZVNKolGrenFreeParentDSP::kFactoryPresetNames[static_cast<size_t>((preset + 1) % 5)]));
        rig.Render(in.data() + late, in.data() + late, l.data() + late, r.data() + late,
                   static_cast<int64_t>(in.size() - late), 480);
        CZVNMesaBoogieDualRectFreeDSP::SetSampleRunnersAllowed(true);
        CZVNKolGrenFreeParentDSP::SetOneSampleLoopAllowed(true);
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    for (bool wide : {false, true}) {
        if (wide && !CpuFeatures::HasWide())
            continue;
        CpuFeatures::SetWideAllowed(wide);
        for (int preset = 0; preset < 5; ++preset) {
            for (int quality : {1, 4}) {
                const std::vector<float> stageAfterStage = render(0, preset, quality);
                for (int k : {1, 2}) {
                    const std::vector<float> road = render(k, preset, quality);
                    double peak = 0.0, diff = 0.0;
                    for (size_t i = 0; i < road.size(); ++i) {
                        peak = std::max(peak, std::fabs(double(stageAfterStage[i])));
                        diff = std::max(diff, std::fabs(double(road[i]) - double(stageAfterStage[i])));
                    }
                    ASSERT_GT(peak, 1e-3);
                    if (wide)
                        EXPECT_LE(diff, peak * 1e-6)
                            << "road " << k << ", preset " << preset << ", quality " << quality;
                    else
                        EXPECT_EQ(diff, 0.0) << "road " << k << ", preset " << preset << ", quality " << quality;
                }
            }
        }
    }
    CpuFeatures::SetWideAllowed(true);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (int preset = 0; preset < 5; ++preset)
        for (int quality : {1, 2, 4})
            for (bool wide : {false, true})
                cases.push_back({preset, quality, wide});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPresetAndQuality, ReferenceRenderTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Preset" + std::to_string(info.param.preset) + "Quality" +
                                    std::to_string(info.param.quality) + (info.param.wide ? "Wide" : "Baseline");
                         });

} // namespace
