// The sound-file engine: blocks at the file's rate and converted, the format
// tables, writing, and files that lie or cannot be read sensibly.
#include "CZVNAudioBus.h"
#include "CZVNAudioTrackCfg.h"
#include "CZVNSndFileEngine.h"
#include "RealFFT.h"
#include "SampleHash.h"
#include "SoundFileHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<CZVNAudioTrackCfg> Track(const std::string& path)
{
    auto track = std::make_shared<CZVNAudioTrackCfg>();
    track->SetDefaults();
    track->SetPath(path);
    return track;
}

struct Reader {
    Reader(const std::string& path, double rate, int64_t block) : engine(Track(path), rate, block) { }
    CZVNSndFileEngine engine;
    CZVNAudioBus<float> bus{0, 0.0};
};

/** Amplitude of the strongest sinusoid in x (Blackman-Harris window, whose
 *  side lobes lie 92 dB down), as a sine's peak. */
double StrongestComponent(const std::vector<double>& x, RealFFT& fft)
{
    const int n = fft.Size();
    std::vector<float> work(static_cast<size_t>(n));
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double w = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2.0 * a) - 0.01168 * std::cos(3.0 * a);
        windowSum += w;
        work[size_t(i)] = float(x[size_t(i)] * w);
    }
    fft.Transform(work.data(), 1);
    double peak = std::max(std::fabs(work[0]), std::fabs(work[1])) / windowSum;
    for (int k = 1; k < n / 2; ++k)
        peak =
            std::max(peak, 2.0 * std::hypot(double(work[size_t(2 * k)]), double(work[size_t(2 * k + 1)])) / windowSum);
    return peak;
}

} // namespace

TEST(SndFileEngine, ReadsA20000FrameFileIn8192FrameBlocksThenEndOfFile)
{
    kgtest::TempDir dir;
    const std::string path = dir.folder() + "tone.wav";
    kgtest::WriteTone(path, 20000, 48000);
    Reader r(path, 48000.0, 8192);
    ASSERT_EQ(r.engine.Open(IZVNAudioFile::kRead, 0, false), 0) << r.engine.GetLastError();
    EXPECT_EQ(r.engine.GetTrack()->GetSamples(), 20000);
    EXPECT_EQ(r.engine.GetTrack()->GetFormat(), "WAV (Microsoft)");
    EXPECT_EQ(r.engine.GetTrack()->GetSubFormat(), "Signed 16 bit PCM");
    EXPECT_EQ(r.engine.GetTrack()->GetBitDepth(), 16);
    EXPECT_EQ(r.engine.GetTrack()->GetName(), "tone");
    EXPECT_EQ(r.engine.GetBlockCount(), 3);
    r.bus.Resize(2, 8192, 0);
    std::vector<int32_t> blocks;
    while (r.engine.Read(r.bus) == 0) {
        blocks.push_back(r.bus.GetFramesInUse());
        if (r.bus.GetFramesInUse() < 8192) {
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(r.bus.GetBuffer(uint32_t(c))->GetSamples()[8191], 0.0f) << "the rest is zeroed";
        }
    }
    EXPECT_EQ(blocks, (std::vector<int32_t>{8192, 8192, 3616}));
    EXPECT_EQ(r.engine.Read(r.bus), IZVNAudioFile::kEndOfFile);
    EXPECT_DOUBLE_EQ(r.engine.GetRemainingTime(), 0.0);

    // Reset starts again from the first sample.
    r.engine.Reset();
    ASSERT_EQ(r.engine.Read(r.bus), 0);
    EXPECT_EQ(r.bus.GetBuffer(0)->GetSamples()[0], 0.0f);
    EXPECT_NEAR(r.bus.GetBuffer(0)->GetSamples()[10], 0.5 * std::sin(2.0 * M_PI * 220.0 * 10 / 48000.0), 1e-4);
}

TEST(SndFileEngine, ConvertsRatesInFullBlocksWithTheToneKept)
{
    struct Case {
        int fileRate;
        double engineRate;
        int32_t up;
        int32_t down;
    };
    // Co-prime rates as well: their converters' filters (240000 taps) are
    // computed as they are read, not stored.
    for (const Case& c : {Case{48000, 44100.0, 147, 160}, Case{44100, 48000.0, 160, 147},
                          Case{44101, 48000.0, 48000, 44101}, Case{48000, 44101.0, 44101, 48000}}) {
        SCOPED_TRACE(c.fileRate);
        kgtest::TempDir dir;
        const std::string path = dir.folder() + "tone.wav";
        kgtest::WriteTone(path, c.fileRate, c.fileRate, 1);
        Reader r(path, c.engineRate, 8192);
        ASSERT_EQ(r.engine.Open(IZVNAudioFile::kRead, 0, false), 0) << r.engine.GetLastError();
        EXPECT_EQ(r.engine.GetUpFactor(), c.up);
        EXPECT_EQ(r.engine.GetDownFactor(), c.down);
        r.bus.Resize(1, 8192, 0);
        std::vector<float> all;
        std::vector<int32_t> blocks;
        while (r.engine.Read(r.bus) == 0) {
            blocks.push_back(r.bus.GetFramesInUse());
            const float* s = r.bus.GetBuffer(0)->GetSamples();
            all.insert(all.end(), s, s + r.bus.GetFramesInUse());
        }
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(int64_t(blocks.size()), r.engine.GetBlockCount());
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            EXPECT_EQ(blocks[i], 8192) << "block " << i;
        // One second in gives one second out, to the frame.
        EXPECT_EQ(all.size(), size_t(c.engineRate));
        EXPECT_EQ(r.engine.Read(r.bus), IZVNAudioFile::kEndOfFile);
        // One second of 220 Hz at half scale stays a 220 Hz tone at half scale.
        const size_t from = size_t(c.engineRate / 10), to = size_t(c.engineRate * 0.9);
        double peak = 0.0;
        double crossings = 0.0;
        for (size_t i = from; i < to; ++i) {
            peak = std::max(peak, double(std::fabs(all[i])));
            crossings += (all[i - 1] < 0.0f) != (all[i] < 0.0f);
        }
        EXPECT_NEAR(peak, 0.5, 0.01);
        EXPECT_NEAR(crossings / 2.0 / (double(to - from) / c.engineRate), 220.0, 1.0);
    }
}

TEST(SndFileEngine, AConvertedReadLinesUpWithTheFileInWholeBlocks)
{
    // A click one second into a two-second file is one second into what a
    // read at another rate hands out, on its frame, as at the file's own
    // rate: the converters' delay is taken off. The read keeps the file's
    // duration, in whole blocks but the last (a short block would put
    // silence into the middle of what the program gets), and a reset reads
    // the same again.
    struct Case {
        int fileRate;
        double engineRate;
    };
    for (const Case& c : {Case{44100, 48000.0}, Case{44100, 96000.0}, Case{48000, 44100.0}, Case{44100, 192000.0},
                          Case{48000, 96000.0}, Case{44101, 48000.0}, Case{48000, 48000.0}}) {
        SCOPED_TRACE(std::to_string(c.fileRate) + " -> " + std::to_string(int(c.engineRate)));
        kgtest::TempDir dir;
        const std::string path = dir.folder() + "click.wav";
        kgtest::WriteClick(path, 2 * c.fileRate, c.fileRate, c.fileRate);
        Reader r(path, c.engineRate, 8192);
        ASSERT_EQ(r.engine.Open(IZVNAudioFile::kRead, 0, false), 0) << r.engine.GetLastError();
        r.bus.Resize(1, 8192, 0);
        const auto readAll = [&r](std::vector<int32_t>& blocks) {
            std::vector<float> all;
            while (r.engine.Read(r.bus) == 0) {
                blocks.push_back(r.bus.GetFramesInUse());
                const float* s = r.bus.GetBuffer(0)->GetSamples();
                all.insert(all.end(), s, s + r.bus.GetFramesInUse());
            }
            return all;
        };
        std::vector<int32_t> blocks;
        const std::vector<float> all = readAll(blocks);
        ASSERT_EQ(all.size(), size_t(2 * c.engineRate));
        EXPECT_EQ(int64_t(blocks.size()), r.engine.GetBlockCount());
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            ASSERT_EQ(blocks[i], 8192) << "block " << i;
        const auto peak =
            std::max_element(all.begin(), all.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        const size_t at = size_t(peak - all.begin());
        EXPECT_EQ(at, size_t(c.engineRate));
        EXPECT_NEAR(all[at - 1], all[at + 1], 1e-6) << "the click's middle is on that frame";

        r.engine.Reset();
        std::vector<int32_t> again;
        EXPECT_EQ(readAll(again), all);
    }
}

// Read at another rate, a file keeps what it holds and gains nothing else.
// Each channel holds one sine at half scale: up to 0.8 of the lower rate's
// Nyquist frequency it comes out within 0.1 dB of its level with nothing
// else (image, alias, spur) above 60 dB below it; from the output's Nyquist
// frequency up (converting down) nothing of it comes out above 60 dB below
// its level. Measured over 16384 frames from the first 2048 on: the tone
// fitted by least squares at its own frequency, and the strongest component
// of what is left.
TEST(SndFileEngine, AConvertedReadKeepsEveryToneAtItsLevelAndAddsNothing)
{
    constexpr int kFrom = 2048;
    constexpr int kLength = 16384;
    constexpr double kAmplitude = 0.5;
    RealFFT fft(kLength);
    const int rates[] = {22050, 44100, 48000, 88200, 96000, 192000};
    std::vector<std::pair<int, int>> conversions;
    for (int fileRate : rates)
        for (int engineRate : rates)
            if (fileRate != engineRate)
                conversions.emplace_back(fileRate, engineRate);
    conversions.emplace_back(44101, 48000);
    conversions.emplace_back(48000, 44101);
    kgtest::TempDir dir;
    for (const auto& [fileRate, engineRate] : conversions) {
        const double lowerNyquist = std::min(fileRate, engineRate) / 2.0;
        std::vector<double> tones = {20.0, 1000.0, 0.4 * lowerNyquist, 0.8 * lowerNyquist};
        const size_t kept = tones.size();
        if (fileRate > engineRate) {
            const double outNyquist = engineRate / 2.0, inNyquist = fileRate / 2.0;
            for (double f : {outNyquist, (outNyquist + inNyquist) / 2.0, 0.98 * inNyquist})
                tones.push_back(f);
        }
        const std::string path = dir.folder() + "tones-" + std::to_string(fileRate) + ".wav";
        {
            const int channels = int(tones.size());
            const int64_t frames = int64_t(kFrom + kLength + 64) * fileRate / engineRate + 64;
            std::vector<float> samples(size_t(frames) * size_t(channels));
            for (int64_t i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    samples[size_t(i * channels + c)] =
                        float(kAmplitude * std::sin(2.0 * M_PI * tones[size_t(c)] * double(i) / fileRate + 0.3));
            SF_INFO info{};
            info.samplerate = fileRate;
            info.channels = channels;
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
            ASSERT_NE(file, nullptr);
            sf_writef_float(file, samples.data(), frames);
            sf_close(file);
        }
        Reader r(path, double(engineRate), 8192);
        ASSERT_EQ(r.engine.Open(IZVNAudioFile::kRead, 0, false), 0) << r.engine.GetLastError();
        r.bus.Resize(uint32_t(tones.size()), 8192, 0);
        std::vector<std::vector<double>> read(tones.size());
        while (r.engine.Read(r.bus) == 0)
            for (size_t c = 0; c < tones.size(); ++c) {
                const float* s = r.bus.GetBuffer(uint32_t(c))->GetSamples();
                read[c].insert(read[c].end(), s, s + r.bus.GetFramesInUse());
            }
        for (size_t c = 0; c < tones.size(); ++c) {
            SCOPED_TRACE(std::to_string(fileRate) + " -> " + std::to_string(engineRate) + " Hz, a tone at " +
                         std::to_string(tones[c]) + " Hz");
            ASSERT_GE(read[c].size(), size_t(kFrom + kLength));
            std::vector<double> rest(read[c].begin() + kFrom, read[c].begin() + kFrom + kLength);
            if (c >= kept) {
                EXPECT_LT(20.0 * std::log10(StrongestComponent(rest, fft) / kAmplitude), -60.0);
                continue;
            }
            // y ~ a sin(wt) + b cos(wt), solved from the normal equations.
            const double w = 2.0 * M_PI * tones[c] / engineRate;
            double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
            for (int k = 0; k < kLength; ++k) {
                const double sn = std::sin(w * (kFrom + k)), cs = std::cos(w * (kFrom + k));
                ss += sn * sn;
                sc += sn * cs;
                cc += cs * cs;
                ys += rest[size_t(k)] * sn;
                yc += rest[size_t(k)] * cs;
            }
            const double det = ss * cc - sc * sc;
            const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
            for (int k = 0; k < kLength; ++k)
                rest[size_t(k)] -= a * std::sin(w * (kFrom + k)) + b * std::cos(w * (kFrom + k));
            EXPECT_NEAR(20.0 * std::log10(std::hypot(a, b) / kAmplitude), 0.0, 0.1);
            EXPECT_LT(20.0 * std::log10(StrongestComponent(rest, fft) / kAmplitude), -60.0);
        }
    }
}

TEST(SndFileEngine, ConvertedReadsGiveTheSameSamplesAsEver)
{
    // Fingerprints of a stereo noise file read block by block at another
    // rate, taken from the engine as it has always converted: the usual
    // rates must keep delivering these samples bit for bit. (The reads once
    // went on for one or two frames past the file's length at the engine's
    // rate; those frames were cut. Later the reads came out late by the
    // converters' delay; since they line up with the file, every sample is
    // taken at its own time. Then the converters took a filter long enough
    // for its cutoff in place of one that lost level and let images and
    // aliases through; these fingerprints are the longer filter's.)
    struct Golden {
        int fileRate;
        double engineRate;
        int64_t frames;
        uint64_t hash;
    };
    for (const Golden& g :
         {Golden{44100, 48000.0, 48000, 0x167405944eb9dd0eull}, Golden{48000, 44100.0, 44100, 0xe997155f39a40cc4ull},
          Golden{96000, 44100.0, 44100, 0x6a77606d767025d6ull}, Golden{22050, 44100.0, 44100, 0xd63a8fccca67ddf2ull}}) {
        SCOPED_TRACE(g.fileRate);
        kgtest::TempDir dir;
        const std::string path = dir.folder() + "noise.wav";
        {
            SF_INFO info{};
            info.samplerate = g.fileRate;
            info.channels = 2;
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            const std::vector<float> noise = kgtest::IntegerNoise(size_t(g.fileRate) * 2);
            SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
            ASSERT_NE(file, nullptr);
            sf_writef_float(file, noise.data(), g.fileRate);
            sf_close(file);
        }
        Reader r(path, g.engineRate, 4096);
        ASSERT_EQ(r.engine.Open(IZVNAudioFile::kRead, 0, false), 0) << r.engine.GetLastError();
        r.bus.Resize(2, 4096, 0);
        int64_t frames = 0;
        uint64_t hash = 0xcbf29ce484222325ull;
        while (r.engine.Read(r.bus) == 0) {
            const int32_t n = r.bus.GetFramesInUse();
            frames += n;
            for (uint32_t c = 0; c < 2; ++c)
                hash = kgtest::HashSamples(r.bus.GetBuffer(c)->GetSamples(), size_t(n), hash);
        }
        EXPECT_EQ(frames, g.frames);
        EXPECT_EQ(hash, g.hash);
    }
}

TEST(SndFileEngine, FormatTablesNameLibsndfilesCodes)
{
    EXPECT_EQ(CZVNSndFileEngine::MajorFormats().size(), 25u);
    EXPECT_EQ(CZVNSndFileEngine::SubtypeFormats().size(), 21u);
    struct Case {
        const char* format;
        const char* subFormat;
        int32_t code;
    };
    for (const Case& c :
         {Case{"WAV (Microsoft)", "Signed 16 bit PCM", 0x10002}, Case{"AIFF (Apple/SGI)", "Signed 24 bit PCM", 0x20003},
          Case{"FLAC (FLAC Lossless Audio Codec)", "Signed 16 bit PCM", 0x170002},
          Case{"WAV (Microsoft)", "32 bit float", 0x10006}, Case{"Nothing", "Nothing", 0x10003},
          Case{"Nothing", "U-Law", 0x10013}})
        EXPECT_EQ(CZVNSndFileEngine::FormatCode(c.format, c.subFormat), c.code) << c.format << " / " << c.subFormat;
    for (const auto& [subtype, depth] : std::vector<std::pair<int32_t, int32_t>>{
             {1, 8}, {2, 16}, {3, 24}, {6, 32}, {7, 64}, {0x10, 16}, {0x40, 12}, {0x50, 8}, {0x60, 16}})
        EXPECT_EQ(CZVNSndFileEngine::BitDepthOf(subtype), depth) << subtype;
}

TEST(SndFileEngine, WritesTheNamedFormatAndReadsItBack)
{
    kgtest::TempDir dir;
    const std::string path = dir.folder() + "out.wav";
    auto track = Track(path);
    track->SetChannels(2);
    track->SetSampleRate(44100);
    track->SetFormat("WAV (Microsoft)");
    track->SetSubFormat("U-Law");
    track->SetSamples(0);
    track->SetDuration(0.0);
    {
        CZVNSndFileEngine writer(track, 44100.0, 512);
        ASSERT_EQ(writer.Open(IZVNAudioFile::kWrite, 0, false), 0) << writer.GetLastError();
        EXPECT_EQ(writer.GetInfo().format, 0x10010);
        CZVNAudioBus<float> bus(1, 44100.0);
        bus.Resize(2, 512, 300);
        bus.GetBuffer(1)->GetSamples()[0] = 0.5f;
        ASSERT_EQ(writer.Write(bus), 0);
        EXPECT_EQ(track->GetSamples(), 300);
        CZVNAudioBus<float> reading(0, 44100.0);
        reading.Resize(2, 512, 0);
        EXPECT_EQ(writer.Read(reading), 1) << "a file open for writing is not read";
        writer.Close();
    }
    Reader r(path, 44100.0, 512);
    ASSERT_EQ(r.engine.Open(IZVNAudioFile::kRead, 0, true), 0);
    EXPECT_EQ(r.engine.GetTrack()->GetSamples(), 300);
    EXPECT_EQ(r.engine.GetTrack()->GetSubFormat(), "U-Law");
    EXPECT_EQ(r.engine.GetTrack()->GetBitDepth(), 16);
    EXPECT_EQ(r.engine.GetTrack()->GetChannelsVolume().size(), 2u);
}

// Samples beyond full scale written into a file of integers come back at
// full scale with their sign, counted; none wraps around to the other end
// (full scale itself included, which 32-bit PCM cannot hold as it is).
TEST(SndFileEngine, IntegerFilesClipBeyondFullScaleInsteadOfWrapping)
{
    const std::vector<float> written{2.0f, 1.0f, 1.5f, 0.5f, -0.5f, -1.0f, -1.5f, -4.0f};
    const std::vector<float> expected{1.0f, 1.0f, 1.0f, 0.5f, -0.5f, -1.0f, -1.0f, -1.0f};
    constexpr int64_t kBeyond = 4;
    for (const char* subFormat : {"Signed 16 bit PCM", "Signed 24 bit PCM", "Signed 32 bit PCM"}) {
        SCOPED_TRACE(subFormat);
        kgtest::TempDir dir;
        const std::string path = dir.folder() + "out.wav";
        auto track = Track(path);
        track->SetChannels(1);
        track->SetSampleRate(44100);
        track->SetFormat("WAV (Microsoft)");
        track->SetSubFormat(subFormat);
        track->SetSamples(0);
        track->SetDuration(0.0);
        {
            CZVNSndFileEngine writer(track, 44100.0, 512);
            ASSERT_EQ(writer.Open(IZVNAudioFile::kWrite, 0, false), 0) << writer.GetLastError();
            CZVNAudioBus<float> bus(1, 44100.0);
            bus.Resize(1, 512, int32_t(written.size()));
            std::copy(written.begin(), written.end(), bus.GetBuffer(0)->GetSamples());
            ASSERT_EQ(writer.Write(bus), 0);
            EXPECT_EQ(writer.GetWrittenCounts().clipped, kBeyond);
            writer.Close();
        }
        SF_INFO info;
        const std::vector<float> read = kgtest::ReadAll(path, info);
        ASSERT_EQ(read.size(), expected.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_NEAR(read[i], expected[i], 1e-4) << "sample " << i << ", written as " << written[i];
    }
}

TEST(SndFileEngine, RefusesFilesAndRatesItCannotReadSensibly)
{
    kgtest::TempDir dir;
    struct Case {
        const char* name;
        uint32_t rate;
        uint16_t channels;
        uint32_t claimed;
        uint32_t present;
        const char* reason;
    };
    for (const Case& c :
         {Case{"empty.wav", 48000, 2, 0, 0, "no audio frames"}, Case{"onehertz.wav", 1, 1, 400, 400, "1 Hz"},
          Case{"tenmegahertz.wav", 10000000, 1, 400, 400, "10000000 Hz"}}) {
        const std::string path = dir.folder() + c.name;
        kgtest::WriteWavHeader(path, c.rate, c.channels, c.claimed, c.present);
        Reader r(path, 48000.0, 8192);
        EXPECT_EQ(r.engine.Open(IZVNAudioFile::kRead, 0, false), 1) << c.name;
        EXPECT_NE(r.engine.GetLastError().find(c.reason), std::string::npos)
            << c.name << ": " << r.engine.GetLastError();
    }
    // A header that claims far more than the file holds: the short read ends
    // the file with result 8, nothing delivered.
    const std::string liar = dir.folder() + "liar.wav";
    kgtest::WriteWavHeader(liar, 48000, 2, 0x7FFFFFF0u, 40000);
    Reader r(liar, 48000.0, 8192);
    if (r.engine.Open(IZVNAudioFile::kRead, 0, false) == 0) {
        r.bus.Resize(2, 8192, 0);
        int32_t result = 0;
        for (int i = 0; i < 10 && result == 0; ++i)
            result = r.engine.Read(r.bus);
        EXPECT_TRUE(result == IZVNAudioFile::kReadFailed || result == IZVNAudioFile::kEndOfFile) << result;
    } else {
        EXPECT_FALSE(r.engine.GetLastError().empty());
    }
    // A rate of 0 is refused before anything is built; a fine ratio is not.
    int32_t up = 0, down = 0;
    std::string why;
    EXPECT_TRUE(CZVNSndFileEngine::ConversionFactors(44101, 48000.0, up, down, why));
    EXPECT_EQ(up, 48000);
    EXPECT_EQ(down, 44101);
    EXPECT_FALSE(CZVNSndFileEngine::ConversionFactors(48000, 0.0, up, down, why));
    EXPECT_FALSE(CZVNSndFileEngine::ConversionFactors(48000, 44100.5, up, down, why));
    EXPECT_TRUE(CZVNSndFileEngine::ConversionFactors(96000, 44100.0, up, down, why));
    EXPECT_EQ(up, 147);
    EXPECT_EQ(down, 320);
    const std::string good = dir.folder() + "good.wav";
    kgtest::WriteTone(good, 1000, 48000);
    Reader g(good, 48000.0, 8192);
    ASSERT_EQ(g.engine.Open(IZVNAudioFile::kRead, 0, false), 0);
    EXPECT_EQ(g.engine.SetSampleRate(0.0), 1);
    EXPECT_EQ(g.engine.GetSampleRate(), 48000.0) << "a refused rate changes nothing";
    EXPECT_EQ(g.engine.SetSampleRate(44100.0), 0);
}

TEST(SndFileEngine, RenameKeepsTheFolderAndExtension)
{
    kgtest::TempDir dir;
    const std::string path = dir.folder() + "take.wav";
    kgtest::WriteTone(path, 100, 48000);
    CZVNSndFileEngine file(Track(path), 48000.0, 512);
    ASSERT_EQ(file.Rename("second"), 0);
    EXPECT_EQ(file.GetTrack()->GetPath(), dir.folder() + "second.wav");
    EXPECT_TRUE(std::filesystem::exists(dir.folder() + "second.wav"));
    EXPECT_EQ(file.Delete(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.folder() + "second.wav"));
    EXPECT_EQ(file.Delete(), 1);
}
