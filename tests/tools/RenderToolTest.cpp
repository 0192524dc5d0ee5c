// The render command end to end: the demo through every factory preset, a
// file through one preset with parameters, and its refusals.
#include "RunCommand.h"
#include "TempDir.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Tool()
{
    const char* bin = std::getenv("KG_BINARY_DIR");
    return std::string(bin != nullptr ? bin : ".") + "/bin/kg-render";
}

/** What the tool printed and its exit status. */
kgtest::CommandRun RunToolFor(const std::string& args)
{
    // No settings file of the machine may redirect the data folders: the
    // tool falls back to the build tree's own.
    kgtest::TempDir config;
    kgtest::ScopedEnv home("XDG_CONFIG_HOME", config.folder());
    kgtest::ScopedEnv dirs("XDG_CONFIG_DIRS", config.folder());
    return kgtest::RunCommand(Tool() + " " + args);
}

int RunTool(const std::string& args)
{
    return RunToolFor(args).status;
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

/** 4410 frames of a tone as a 16-bit mono WAV at 44100 Hz. */
void WriteTone(const std::string& path)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> x(4410);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(0.3 * std::sin(2 * M_PI * 196.0 * double(i) / 44100.0));
    sf_writef_float(f, x.data(), sf_count_t(x.size()));
    sf_close(f);
}

TEST(RenderTool, RendersAFileWithPresetQualityAndParameters)
{
    kgtest::TempDir dir;
    WriteTone(dir.folder() + "in.wav");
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

// --rate sets the rate of the demo clip: a file renders at its own rate, so
// the option with a file is refused rather than ignored.
TEST(RenderTool, ARateForAFileIsRefused)
{
    kgtest::TempDir dir;
    WriteTone(dir.folder() + "in.wav");
    const kgtest::CommandRun run = RunToolFor("--rate 96000 " + dir.folder() + "in.wav " + dir.folder() + "out.wav");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("kg-render: --rate sets the rate of the demo clip; a file renders at its own rate"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.folder() + "out.wav"));
}

// A WAV cut short (its header counts 4410 frames, the file holds 4000 and
// half of one more) renders what it holds, says how many frames were
// missing and exits with 3: written, but not clean.
TEST(RenderTool, AFileCutShortRendersWhatItHoldsAndSaysWhatWasMissing)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    WriteTone(in);
    std::filesystem::resize_file(in, std::filesystem::file_size(in) - (410 * 2 - 1));
    const kgtest::CommandRun run = RunToolFor(in + " " + dir.folder() + "out.wav");
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.out.find("kg-render: " + in + " is cut short: 410 frames its header counts are missing"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("kg-render: " + dir.folder() + "out.wav is written but not clean"), std::string::npos)
        << run.out;
    Sound out;
    ASSERT_TRUE(Read(dir.folder() + "out.wav", out));
    EXPECT_EQ(out.samples.size(), size_t(2 * (4000 + 44100))) << "what it holds and a second of tail";
}

} // namespace

namespace {

// A WAV written to a pipe cannot have its lengths filled in afterwards: the
// writer leaves them unknown (all ones), and the file is whole.
TEST(RenderTool, AWavWhoseLengthsWereLeftUnknownIsWhole)
{
    kgtest::TempDir dir;
    const std::string in = dir.folder() + "in.wav";
    WriteTone(in);
    std::fstream file(in, std::ios::in | std::ios::out | std::ios::binary);
    const char unknown[4] = {'\xFF', '\xFF', '\xFF', '\xFF'};
    file.seekp(4); // the RIFF length
    file.write(unknown, 4);
    file.seekp(40); // the data length of a plain 44-byte header
    file.write(unknown, 4);
    file.close();
    const kgtest::CommandRun run = RunToolFor(in + " " + dir.folder() + "out.wav");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("cut short"), std::string::npos) << run.out;
    Sound out;
    ASSERT_TRUE(Read(dir.folder() + "out.wav", out));
    EXPECT_EQ(out.samples.size(), size_t(2 * (4410 + 44100))) << "the whole tone and a second of tail";
}

} // namespace
