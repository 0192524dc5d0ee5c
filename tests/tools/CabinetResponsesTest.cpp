// The speaker and microphone responses kg-make-irs writes, measured as a
// user hears them: the speaker's fall above cone break-up, its presence, how
// it darkens off axis, the two rates agreeing, and the factory presets'
// loudness through them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "ScrambledFloatFile.h"
#include "TempDir.h"

namespace {

/** Level of a response at a frequency, in dB. */
double LevelDb(const float* h, int length, double rate, double f)
{
    std::complex<double> sum;
    for (int n = 0; n < length; ++n)
        sum += double(h[n]) * std::polar(1.0, -2.0 * M_PI * f * n / rate);
    return 20.0 * std::log10(std::abs(sum) + 1e-30);
}

/** Mean power over [lo, hi] at twelve points an octave, in dB. */
double BandDb(const float* h, int length, double rate, double lo, double hi)
{
    double power = 0.0;
    int points = 0;
    for (double f = lo; f <= hi * 1.0001; f *= std::pow(2.0, 1.0 / 12.0), ++points)
        power += std::pow(10.0, LevelDb(h, length, rate, f) / 10.0);
    return 10.0 * std::log10(power / points);
}

class CabinetResponses : public ::testing::Test {
protected:
    void SetUp() override
    {
        const kgtest::CommandRun run = kgtest::RunCommand(std::string(KG_MAKE_IRS) + " " + dir.folder());
        ASSERT_EQ(run.status, 0) << run.out;
        std::string error;
        ASSERT_TRUE(ReadIRFile(dir.folder() + "gs02.zvnenc", speaker, error)) << error;
        ASSERT_EQ(speaker.dims[0], 5);
    }

    /** The speaker response at grid position (x line, y line, distance line)
     *  at 44100 Hz (second = false) or 48000 Hz. */
    const float* Speaker(int x, int y, int distance, bool at48k) const
    {
        const int index = (y * speaker.dims[2] + distance) * speaker.dims[0] + x;
        return speaker.Response(index + (at48k ? speaker.count : 0));
    }

    kgtest::TempDir dir;
    IRFileContents speaker;
};

TEST_F(CabinetResponses, OnAxisSpeakerFallsSteeplyAboveBreakUpAndHasPresence)
{
    const float* centre = Speaker(2, 2, 0, true);
    const double mid = BandDb(centre, speaker.length, 48000.0, 250.0, 2000.0);
    EXPECT_LE(LevelDb(centre, speaker.length, 48000.0, 8000.0), mid - 20.0);
    EXPECT_LE(LevelDb(centre, speaker.length, 48000.0, 10000.0), mid - 35.0);
    EXPECT_GT(BandDb(centre, speaker.length, 48000.0, 2000.0, 4000.0), mid);
}

TEST_F(CabinetResponses, OffAxisAndFartherAwayIsDarker)
{
    const double onAxis = LevelDb(Speaker(2, 2, 0, true), speaker.length, 48000.0, 5000.0);
    EXPECT_LT(LevelDb(Speaker(0, 0, 0, true), speaker.length, 48000.0, 5000.0), onAxis - 3.0);
    EXPECT_LT(LevelDb(Speaker(4, 2, 0, true), speaker.length, 48000.0, 5000.0), onAxis);
    EXPECT_LT(LevelDb(Speaker(2, 2, 4, true), speaker.length, 48000.0, 5000.0), onAxis);
}

TEST_F(CabinetResponses, BothRatesDescribeTheSameResponse)
{
    for (const auto& [x, y, d] : {std::tuple{2, 2, 0}, std::tuple{0, 4, 2}, std::tuple{4, 1, 4}}) {
        const float* a = Speaker(x, y, d, false);
        const float* b = Speaker(x, y, d, true);
        for (double f = 40.0; f < 15000.0; f *= std::pow(2.0, 1.0 / 6.0))
            EXPECT_NEAR(LevelDb(a, speaker.length, 44100.0, f), LevelDb(b, speaker.length, 48000.0, f), 0.5)
                << "at " << f << " Hz, position " << x << ", " << y << ", " << d;
    }
}

TEST_F(CabinetResponses, ResponsesStartWithoutPreRingingAndEndWithoutAClick)
{
    for (bool at48k : {false, true}) {
        const float* h = Speaker(2, 2, 0, at48k);
        double peak = 0.0;
        for (int n = 0; n < speaker.length; ++n)
            peak = std::max(peak, double(std::fabs(h[n])));
        // Nothing before the direct sound arrives (0.2 ms, less the
        // fractional-delay kernel's reach), and a silent last sample.
        for (int n = 0; n < 2; ++n)
            EXPECT_LT(std::fabs(h[n]), 1e-3 * peak) << n;
        EXPECT_LT(std::fabs(h[speaker.length - 1]), 1e-4 * peak);
    }
}

/** RMS of a sound file over all channels, in dB. */
double FileRmsDb(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr)
        return -999.0;
    std::vector<float> x(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, x.data(), info.frames);
    sf_close(f);
    double sum = 0.0;
    for (float v : x)
        sum += double(v) * v;
    return 10.0 * std::log10(sum / double(std::max<size_t>(x.size(), 1)) + 1e-30);
}

TEST(CabinetLoudness, FactoryPresetsKeepTheirLoudness)
{
    // The demo clip through each factory preset with the responses the
    // presets' speaker outputs were set for (RMS, dB).
    const std::pair<const char*, double> kBefore[] = {{"Clean", -20.203},
                                                      {"Orange_Mild", -15.123},
                                                      {"Orange_Xtreme", -16.503},
                                                      {"Red_Lead", -17.907},
                                                      {"Vintage_Crunch", -17.705}};
    kgtest::TempDir dir;
    const kgtest::CommandRun run = kgtest::RunCommand(std::string(KG_TONEPLUG_HOST) + " demo " + dir.folder());
    ASSERT_EQ(run.status, 0) << run.out;
    for (const auto& [preset, before] : kBefore)
        EXPECT_NEAR(FileRmsDb(dir.folder() + preset + ".wav"), before, 1.0) << preset;
}

} // namespace
