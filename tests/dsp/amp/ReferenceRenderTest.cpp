// Every factory preset at every quality against renders kept from an earlier
// build of the chain: a faster chain must still sound the same. Sums in
// another order and the wider instruction sets' fused multiply-adds move
// the output by rounding only; the difference stays 90 dB below the signal.
//
// KG_WRITE_REFERENCE_RENDERS=<folder> writes the renders there instead of
// comparing (how the kept files were made).
#include "AmpTestSupport.h"

#include "CZVNKolGrenFreeParentDSP.h"
#include "CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
