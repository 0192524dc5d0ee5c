// The render command end to end: the demo through every factory preset, a
// file through one preset with parameters, and its refusals.
#include "TempDir.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Tool()
{
    const char* bin = std::getenv("KG_BINARY_DIR");
    return std::string(bin != nullptr ? bin : ".") + "/bin/kg-render";
}

int RunTool(const std::string& args)
{
    // No settings file of the machine may redirect the data folders: the
    // tool falls back to the build tree's own.
    kgtest::TempDir config;
    kgtest::ScopedEnv home("XDG_CONFIG_HOME", config.folder());
    kgtest::ScopedEnv dirs("XDG_CONFIG_DIRS", config.folder());
    const int status = std::system((Tool() + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

bool Read(const std::string& path, Sound& s)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr)
        return false;
    s.rate = info.samplerate;
    s.channels = info.channels;
    s.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, s.samples.data(), info.frames);
    sf_close(f);
    return true;
}

float Peak(const Sound& s)
{
    float p = 0.0f;
    for (float v : s.samples)
        p = std::isfinite(v) ? std::max(p, std::fabs(v)) : INFINITY;
    return p;
}

TEST(RenderTool, DemoRendersEveryFactoryPreset)
{
    kgtest::TempDir dir;
    ASSERT_EQ(RunTool("--demo " + dir.folder() + "out"), 0);
    Sound input;
    ASSERT_TRUE(Read(dir.folder() + "out/demo-input.wav", input));
    EXPECT_EQ(input.channels, 1);
    for (const char* name : {"clean", "orange-mild", "vintage-crunch", "red-lead", "orange-xtreme"}) {
        Sound out;
        ASSERT_TRUE(Read(dir.folder() + "out/" + name + ".wav", out)) << name;
        EXPECT_EQ(out.channels, 2) << name;
        EXPECT_EQ(out.rate, input.rate) << name;
        EXPECT_EQ(out.samples.size() / 2, input.samples.size() + size_t(input.rate)) << name; // one second of tail
        const float peak = Peak(out);
        EXPECT_GT(peak, 0.01f) << name;
        EXPECT_LT(peak, 100.0f) << name;
    }
}

TEST(RenderTool, RendersAFileWithPresetQualityAndParameters)
{
    kgtest::TempDir dir;
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((dir.folder() + "in.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<float> x(4410);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(0.3 * std::sin(2 * M_PI * 196.0 * double(i) / 44100.0));
        sf_writef_float(f, x.data(), sf_count_t(x.size()));
        sf_close(f);
    }
    ASSERT_EQ(RunTool("--preset 'Vintage Crunch' --quality 2 --param 29=70 --param-normalized 26=0 " + dir.folder() +
                      "in.wav " + dir.folder() + "out.wav"),
              0);
    Sound out;
    ASSERT_TRUE(Read(dir.folder() + "out.wav", out));
    EXPECT_EQ(out.rate, 44100);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.samples.size(), size_t(2 * (4410 + 44100)));
    EXPECT_GT(Peak(out), 0.01f);

    EXPECT_NE(RunTool("--preset 'No Such Preset' " + dir.folder() + "in.wav " + dir.folder() + "x.wav"), 0);
    EXPECT_NE(RunTool("--param 99=1 " + dir.folder() + "in.wav " + dir.folder() + "x.wav"), 0);
    EXPECT_NE(RunTool("--param 27=1000 " + dir.folder() + "in.wav " + dir.folder() + "x.wav"), 0); // dB past the range
    EXPECT_NE(RunTool("--param 28=5 " + dir.folder() + "in.wav " + dir.folder() + "x.wav"), 0); // no sixth channel
    EXPECT_NE(RunTool("--quality 3 " + dir.folder() + "in.wav " + dir.folder() + "x.wav"), 0);
    // A normalised value lies in 0..1: anything else is refused, not clamped.
    for (const char* value : {"1.5", "-0.1", "nan", "inf"})
        EXPECT_NE(RunTool(std::string("--param-normalized 26=") + value + " " + dir.folder() + "in.wav " +
                          dir.folder() + "x.wav"),
                  0)
            << value;
    EXPECT_FALSE(std::filesystem::exists(dir.folder() + "x.wav")) << "a refused render writes nothing";
    EXPECT_NE(RunTool(dir.folder() + "missing.wav " + dir.folder() + "x.wav"), 0);
    dir.Write("garbage.wav", "not a sound file");
    EXPECT_NE(RunTool(dir.folder() + "garbage.wav " + dir.folder() + "x.wav"), 0);
}

} // namespace
