// Without the simulated card layer (the default) the host stand-in reports
// no cards, and toneplug-host lists and renders as it did before the DSP-card
// classes existed: the outputs are compared with ones recorded then (the list
// exactly, the render within the amplifier's rounding).
#include "RunCommand.h"
#include "TempDir.h"

#include "hostlibs/Dsi.h"
#include "hostlibs/DsiCards.h"
#include "hostlibs/SimCards.h"
#include "platform/FourCC.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The samples of a sound file (its header carries a time stamp).
std::vector<float> Samples(const std::string& path, int* channels)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> out(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, out.data(), info.frames);
    sf_close(f);
    *channels = info.channels;
    return out;
}

TEST(NoCards, TheStandInReportsNoCardsByDefault)
{
    EXPECT_FALSE(kg::hostlibs::SimCards::Enabled());
    EXPECT_EQ(GetDSPRefList(0), 0u);
    EXPECT_EQ(GetCardRefList(0), 0u);
    EXPECT_EQ(GetShellList(0), 0u);
    EXPECT_EQ(GetCardList(0), nullptr);
    EXPECT_EQ(GetDSPList(0), nullptr);
    EXPECT_EQ(DsiCountCodeResources(kg::FourCC("PEN ")), 0);
    EXPECT_EQ(DsiCodeResource(kDsiModuleDspCode, 0, nullptr), nullptr);
}

TEST(NoCards, ListAndRenderAreUnchanged)
{
    kgtest::TempDir dir;
    const std::string env =
        "HOME=" + dir.folder() + " XDG_CONFIG_HOME=" + dir.folder() + "config XDG_DATA_HOME=" + dir.folder() + "data ";
    const std::string host = env + KG_TONEPLUG_HOST;

    const kgtest::CommandRun list = kgtest::RunCommand(host + " list");
    ASSERT_EQ(list.status, 0) << list.out;
    const size_t firstLineEnd = list.out.find('\n'); // the library's path
    ASSERT_NE(firstLineEnd, std::string::npos);
    EXPECT_EQ(list.out.substr(firstLineEnd + 1), ReadFile(std::string(KG_NOCARDS_DATA) + "/nocards-list.txt"));

    const std::string out = dir.folder() + "out.wav";
    const kgtest::CommandRun render =
        kgtest::RunCommand(host + " render " + KG_NOCARDS_DATA + "/nocards-in.wav " + out);
    ASSERT_EQ(render.status, 0) << render.out;
    int channels = 0, expectedChannels = 0;
    const std::vector<float> expected = Samples(std::string(KG_NOCARDS_DATA) + "/nocards-out.wav", &expectedChannels);
    ASSERT_EQ(expected.size(), 8192u);
    const std::vector<float> got = Samples(out, &channels);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(channels, expectedChannels);
    // The amplifier may round differently from the build that recorded the
    // file (fused multiply-adds, another summation order): the difference
    // stays 90 dB below the signal.
    double peak = 0.0, diff = 0.0;
    for (size_t i = 0; i < got.size(); ++i) {
        peak = std::max(peak, std::fabs(double(expected[i])));
        diff = std::max(diff, std::fabs(double(got[i]) - double(expected[i])));
    }
    ASSERT_GT(peak, 0.0);
    EXPECT_LE(diff, peak * std::pow(10.0, -90.0 / 20.0)) << "the render differs from the recorded one";
}

} // namespace
