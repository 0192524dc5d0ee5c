#include "CabinetSimulator.h"
#include "IRSets.h"
#include "PolyphaseResampler.h"
#include "RealFFT.h"
#include "ScrambledFloatFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kLen = 8;

/** Speaker grid d x d x d (+ reference) whose response (a, b, c) is the
 *  constant a*100 + b*10 + c at 44100 Hz and that plus 1000 at 48000 Hz; the
 *  reference is 7777 (8777). */
void WriteSpeaker(const kgtest::TempDir& dir, int32_t d, int32_t kind = 0, int32_t length = kLen)
{
    IRFileContents c;
    c.length = length;
    c.dims[0] = c.dims[1] = c.dims[2] = d;
    c.kind = kind;
    c.count = IRFileResponseCount(kind, c.dims);
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < c.count; ++i) {
            const int a = i / (d * d), b = (i / d) % d, cc = i % d;
            const float v = (i == d * d * d ? 7777.0f : float(a * 100 + b * 10 + cc)) + 1000.0f * half;
            c.samples.insert(c.samples.end(), size_t(length), v);
        }
    }
    std::string error;
    ASSERT_TRUE(WriteIRFile(dir.folder() + "gs02.zvnenc", c, error)) << error;
}

/** Microphone grid 3 x 5: response (a, b) is the constant a*10 + b + 1. */
void WriteMic(const kgtest::TempDir& dir, int32_t length = 4)
{
    IRFileContents c;
    c.length = length;
    c.dims[0] = 3;
    c.dims[1] = 5;
    c.dims[2] = 1;
    c.kind = 1;
    c.count = 15;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 15; ++i)
            c.samples.insert(c.samples.end(), size_t(length), float((i / 5) * 10 + i % 5 + 1));
    std::string error;
    ASSERT_TRUE(WriteIRFile(dir.folder() + "gm01.zvnenc", c, error)) << error;
}

float SpeakerValue(SpeakerIRSet& set, float y, float distance, float x)
{
    std::vector<float> out(64, -1.0f);
    const int n = set.ResponseAt(out.data(), 64, 2, y, distance, x);
    EXPECT_EQ(n, kLen);
    return out[3];
}

} // namespace

TEST(SpeakerIRSet, LooksUpInterpolatesClampsAndBlendsTheReference)
{
    kgtest::TempDir dir;
    WriteSpeaker(dir, 5);
    SpeakerIRSet set(dir.folder(), 2);
    EXPECT_TRUE(set.AllFilesPresent());
    set.SetSampleRate(44100.0);
    EXPECT_EQ(set.LargestPreparedLength(), kLen);
    // Grid lines: y = a / 4, distance = b / 8, x = c / 4.
    EXPECT_FLOAT_EQ(SpeakerValue(set, 0.25f, 0.25f, 0.75f), 123.0f);
    EXPECT_FLOAT_EQ(SpeakerValue(set, 0.125f, 0.0f, 0.0f), 50.0f); // half-way in y
    EXPECT_FLOAT_EQ(SpeakerValue(set, 0.0f, 0.0625f, 0.125f), 5.5f); // half-way in b and c
    EXPECT_FLOAT_EQ(SpeakerValue(set, 2.0f, 0.5f, -1.0f), 440.0f); // clamped to the grid
    EXPECT_FLOAT_EQ(SpeakerValue(set, 1.0f, 1.0f, 1.0f), 7777.0f); // reference alone
    EXPECT_FLOAT_EQ(SpeakerValue(set, 1.0f, 0.75f, 1.0f), 0.5f * 7777.0f + 0.5f * 444.0f);
    EXPECT_FLOAT_EQ(SpeakerValue(set, NAN, 0.0f, 0.0f), 0.0f);

    // Models without an entry: zeros and maxLength / 4.
    std::vector<float> out(64, -1.0f);
    EXPECT_EQ(set.ResponseAt(out.data(), 64, 50, 0.5f, 0.5f, 0.5f), 16);
    EXPECT_EQ(out[63], 0.0f);
    EXPECT_EQ(set.ReferenceResponse(111), nullptr);
    ASSERT_NE(set.ReferenceResponse(2), nullptr);
    EXPECT_EQ(set.ReferenceResponse(2).get()[0], 7777.0f);
    // A model of the table whose file is not in this mode: empty entry,
    // maxLength / 4, buffer left as it was.
    std::fill(out.begin(), out.end(), -1.0f);
    EXPECT_EQ(set.ResponseAt(out.data(), 64, 3, 0.5f, 0.5f, 0.5f), 16);
    EXPECT_EQ(out[0], -1.0f);
}

TEST(SpeakerIRSet, PicksTheRateHalfOrConverts)
{
    kgtest::TempDir dir;
    WriteSpeaker(dir, 5);
    SpeakerIRSet set(dir.folder(), 2);
    set.SetSampleRate(48000.0);
    EXPECT_FLOAT_EQ(SpeakerValue(set, 0.0f, 0.0f, 0.0f), 1000.0f);
    const auto before = set.Snapshot();
    set.SetSampleRate(48000.0); // same rate: nothing happens
    EXPECT_EQ(set.Snapshot(), before);

    // Twice 44100 converts the 44100 set, 96000 the 48000 set, both at
    // source / rate of the level: a constant c comes out near c / 2.
    struct Case {
        double rate;
        float expect;
    };
    for (Case c : {Case{88200.0, 0.5f * 444.0f}, Case{96000.0, 0.5f * 1444.0f}}) {
        set.SetSampleRate(c.rate);
        EXPECT_EQ(set.SampleRate(), c.rate);
        const int32_t n = set.LargestPreparedLength();
        EXPECT_GE(n, 2 * kLen - 2);
        EXPECT_LE(n, 2 * kLen + 2);
        std::vector<float> out(64);
        set.ResponseAt(out.data(), 64, 2, 1.0f, 0.5f, 1.0f);
        EXPECT_NEAR(out[size_t(n / 2)], c.expect, 0.15f * c.expect) << c.rate;
    }
}

// At the highest host rates a conversion yields more than 16 samples beyond
// n x rate / source; the prepared length is whatever the converter gives for
// one response (run under AddressSanitizer in CI: the conversion buffer must
// hold it).
TEST(SpeakerIRSet, PreparesAtRatesFarAboveTheSource)
{
    kgtest::TempDir dir;
    WriteSpeaker(dir, 5);
    SpeakerIRSet set(dir.folder(), 2);
    struct Case {
        double rate;
        int source;
    };
    for (Case c : {Case{705600.0, 44100}, Case{760000.0, 48000}, Case{767000.0, 48000}}) {
        set.SetSampleRate(c.rate);
        PolyphaseResampler converter(c.source, int(c.rate));
        std::vector<float> in(kLen, 1.0f), out(size_t(kLen + 1) * 20 + 16);
        const int expected = converter.Convert(in.data(), kLen, out.data());
        EXPECT_EQ(set.LargestPreparedLength(), expected) << c.rate;
        std::vector<float> response(size_t(expected) + 8, -1.0f);
        EXPECT_EQ(set.ResponseAt(response.data(), int(response.size()), 2, 0.25f, 0.0f, 0.0f), expected);
        for (int k = 0; k < expected; ++k)
            ASSERT_TRUE(std::isfinite(response[size_t(k)])) << c.rate << " sample " << k;
    }
}

TEST(SpeakerIRSet, DataHeldByAReaderOutlivesAPreparation)
{
    kgtest::TempDir dir;
    WriteSpeaker(dir, 5);
    SpeakerIRSet set(dir.folder(), 2);
    set.SetSampleRate(44100.0);
    const auto reference = set.ReferenceResponse(2);
    set.SetSampleRate(48000.0);
    set.SetSampleRate(96000.0); // frees the 48000 data; the reader's 44100 data stays
    EXPECT_EQ(reference.get()[kLen - 1], 7777.0f);
}

// One instance prepares the shared sets for a new rate while another looks
// responses up: each lookup sees one whole preparation (run under
// ThreadSanitizer and AddressSanitizer in CI).
TEST(SpeakerIRSet, LookupsRunWhilePreparing)
{
    kgtest::TempDir dir;
    WriteSpeaker(dir, 5);
    SpeakerIRSet set(dir.folder(), 2);
    set.SetSampleRate(44100.0);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::vector<float> out(64);
        while (!done.load()) {
            const int n = set.ResponseAt(out.data(), 64, 2, 0.0f, 0.0f, 0.0f);
            ASSERT_EQ(n, kLen);
            ASSERT_TRUE(out[0] == 0.0f || out[0] == 1000.0f) << out[0];
        }
    });
    for (int i = 0; i < 40; ++i)
        set.SetSampleRate(i % 2 ? 44100.0 : 48000.0);
    done = true;
    reader.join();
}

TEST(SpeakerIRSet, BadFilesLeaveTheEntryEmpty)
{
    struct Case {
        const char* name;
        int32_t dims, kind, length;
    };
    for (Case c : {Case{"microphone kind", 5, 1, kLen}, Case{"length 0", 5, 0, 0}, Case{"grid 2", 2, 0, kLen}}) {
        kgtest::TempDir dir;
        WriteSpeaker(dir, c.dims, c.kind, c.length);
        SpeakerIRSet set(dir.folder(), 2);
        set.SetSampleRate(44100.0);
        std::vector<float> out(64, -1.0f);
        const int n = set.ResponseAt(out.data(), 64, 2, 1.0f, 1.0f, 1.0f);
        if (c.dims == 2) {
            // A grid too small for reference index 125: the grid alone.
            EXPECT_EQ(n, kLen) << c.name;
            EXPECT_EQ(out[0], 111.0f) << c.name;
            EXPECT_EQ(set.ReferenceResponse(2), nullptr);
        } else {
            EXPECT_EQ(n, 16) << c.name;
            EXPECT_EQ(out[0], -1.0f) << c.name;
        }
    }
    kgtest::TempDir dir;
    WriteSpeaker(dir, 5, 1);
    SpeakerIRSet set(dir.folder(), 2);
    set.SetSampleRate(44100.0);
    EXPECT_NE(set.LoadErrors().find("kind 1"), std::string::npos) << set.LoadErrors();
}

TEST(MicIRSet, LooksUpAndFallsBackToAUnitImpulse)
{
    kgtest::TempDir dir;
    WriteMic(dir);
    MicIRSet set(dir.folder(), 1);
    EXPECT_TRUE(set.AllFilesPresent());
    set.SetSampleRate(44100.0);
    std::vector<float> out(300, -1.0f);
    // Model 1: u = 2 distance, v = 4 angle.
    EXPECT_EQ(set.ResponseAt(out.data(), 300, 1, 0.5f, 0.5f), 4);
    EXPECT_FLOAT_EQ(out[0], 13.0f);
    set.ResponseAt(out.data(), 300, 1, 0.25f, 0.125f);
    EXPECT_FLOAT_EQ(out[2], 0.25f * 1 + 0.25f * 2 + 0.25f * 11 + 0.25f * 12);
    set.ResponseAt(out.data(), 300, 1, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(out[1], 25.0f);
    for (int model : {0, 9}) {
        std::fill(out.begin(), out.end(), -1.0f);
        EXPECT_EQ(set.ResponseAt(out.data(), 300, model, 0.5f, 0.5f), 256);
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[299], 0.0f);
    }
    EXPECT_EQ(set.ResponseAt(out.data(), 300, 2, 0.5f, 0.5f), 150); // not in mode 1
    EXPECT_EQ(out[0], 1.0f);

    MicIRSet all(dir.folder(), 0);
    EXPECT_FALSE(all.AllFilesPresent());
}

TEST(CabinetSimulator, CombinesByLinearConvolution)
{
    std::vector<float> work[3];
    std::unique_ptr<RealFFT> fft;
    std::vector<float> out(8);
    const float speaker[3] = {0.5f, -0.25f, 2.0f};
    const float unit[1] = {1.0f};
    ASSERT_EQ(CabinetSimulator::Combine(speaker, 3, unit, 1, out.data(), work, fft), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(out[size_t(k)], speaker[k], 1e-6f);
    // On four points a circular product would wrap the last sample onto the head.
    const float a[4] = {1, 1, 1, 1};
    const float b[2] = {1, 1};
    ASSERT_EQ(CabinetSimulator::Combine(a, 4, b, 2, out.data(), work, fft), 4);
    const float linear[4] = {1, 2, 2, 2};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(out[size_t(k)], linear[k], 1e-6f) << k;
}

namespace {

struct Rig {
    kgtest::TempDir dir;
    std::shared_ptr<SpeakerIRSet> speakers;
    std::shared_ptr<MicIRSet> mics;
    std::unique_ptr<CabinetSimulator> cab;
    std::vector<float> inL = std::vector<float>(64, 0.0f), inR = std::vector<float>(64, 0.0f);
    std::vector<float> outL = std::vector<float>(64), outR = std::vector<float>(64);

    Rig()
    {
        WriteSpeaker(dir, 5);
        WriteMic(dir);
        speakers = std::make_shared<SpeakerIRSet>(dir.folder(), 2);
        mics = std::make_shared<MicIRSet>(dir.folder(), 1);
        cab = std::make_unique<CabinetSimulator>(speakers, mics, 44100.0, 256);
    }
    void Block() { cab->Process(inL.data(), inR.data(), outL.data(), outR.data(), 64); }
    void Left(float y) { cab->SelectLeft(2, y, 0.0f, 0.0f, 1, 0.0f, 0); }
    void Right(float y) { cab->SelectRight(2, y, 0.0f, 0.0f, 1, 0.0f, 0); }
};

} // namespace

TEST(CabinetSimulator, NothingSelectedGivesSilence)
{
    Rig r;
    std::fill(r.inL.begin(), r.inL.end(), 1.0f);
    r.Block();
    EXPECT_EQ(r.outL[10], 0.0f);
    EXPECT_EQ(r.cab->LoadedFrom(0), -1);
}

TEST(CabinetSimulator, FirstLoadOfOneSideFillsBothConvolvers)
{
    Rig r;
    r.Right(0.25f);
    EXPECT_EQ(r.cab->PendingChange(), 3);
    r.Block();
    EXPECT_EQ(r.cab->LoadedFrom(0), 1);
    EXPECT_EQ(r.cab->LoadedFrom(1), 1);
    EXPECT_EQ(r.cab->PendingChange(), 0);
}

TEST(CabinetSimulator, RepeatedSelectionsBeforeTheFirstLoadStillLoad)
{
    Rig r;
    r.Left(0.0f);
    r.Left(0.25f); // code 9
    r.Block();
    EXPECT_EQ(r.cab->LoadedFrom(0), 0);
    EXPECT_EQ(r.cab->LoadedFrom(1), 0);
}

// Each row: the selections after the first load ('.' is a block between
// them), then per block the pending code and which response each convolver
// holds afterwards. At the end each convolver must filter with its own side's
// latest response.
TEST(CabinetSimulator, PendingCodesLoadEachSideWithItsOwnResponse)
{
    struct Step {
        int32_t code, left, right;
    };
    struct Row {
        const char* selections;
        int32_t code;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"LR", 7, {{6, -1, -1}, {2, 0, -1}, {0, 0, 1}}},
        {"RL", 7, {{6, -1, -1}, {2, 0, -1}, {0, 0, 1}}},
        {"L", 5, {{4, -1, -1}, {0, 0, -1}}},
        {"R", 3, {{2, -1, -1}, {0, -1, 1}}},
        // A right side selected twice adds up to the code of a left selection.
        {"RR", 5, {{4, -1, -1}, {0, -1, 1}}},
        {"R.R", 4, {{0, -1, 1}}},
        {"L.R", 6, {{2, 0, -1}, {0, 0, 1}}},
        {"LL", 9, {{8, -1, -1}, {0, 0, -1}}},
        {"LLR", 11, {{10, -1, -1}, {2, 0, -1}, {0, 0, 1}}},
        {"LLL", 13, {{12, -1, -1}, {0, 0, -1}}},
        {"RRRRRR", 13, {{12, -1, -1}, {0, -1, 1}}},
        {"LLLR", 15, {{14, -1, -1}, {2, 0, -1}, {0, 0, 1}}},
        {"LLLL", 17, {{16, -1, -1}, {0, 0, -1}}},
    };
    for (const Row& row : rows) {
        Rig r;
        // First load: left and right with silent responses (speaker line
        // y = 0 is the constant 0); the selections below pick y = 1.
        r.cab->ClearPendingChange();
        r.Left(0.0f);
        r.Right(0.0f);
        r.Block();
        ASSERT_TRUE(r.cab->FirstLoadDone());
        for (const char* s = row.selections; *s; ++s) {
            if (*s == '.')
                r.Block();
            else
                (*s == 'L') ? r.Left(1.0f) : r.Right(1.0f);
        }
        EXPECT_EQ(r.cab->PendingChange(), row.code) << row.selections;
        int32_t before[2] = {r.cab->LoadedFrom(0), r.cab->LoadedFrom(1)};
        for (size_t i = 0; i < row.steps.size(); ++i) {
            r.Block();
            const Step& st = row.steps[i];
            EXPECT_EQ(r.cab->PendingChange(), st.code) << row.selections << " block " << i;
            EXPECT_EQ(r.cab->LoadedFrom(0), st.left < 0 ? before[0] : st.left) << row.selections << " block " << i;
            EXPECT_EQ(r.cab->LoadedFrom(1), st.right < 0 ? before[1] : st.right) << row.selections << " block " << i;
        }

        // An impulse on both inputs comes out, one block later, as each
        // side's own cabinet response (levels and pans 1: no mixing).
        r.cab->Reset();
        r.inL[0] = r.inR[0] = 1.0f;
        r.Block();
        r.inL[0] = r.inR[0] = 0.0f;
        r.Block();
        const std::vector<float>* out[2] = {&r.outL, &r.outR};
        for (int side = 0; side < 2; ++side) {
            const float* want = r.cab->CabinetResponse(side);
            for (int k = 0; k < r.cab->CabinetLength(side); ++k)
                ASSERT_NEAR((*out[side])[size_t(k)], want[k], 0.02f)
                    << row.selections << " side " << side << " sample " << k;
        }
    }
}

TEST(CabinetSimulator, EachSideFiltersWithItsOwnResponse)
{
    Rig r;
    r.cab->ClearPendingChange();
    r.Left(0.0f); // speaker value 0 ... grid (0,0,0): constant 0
    r.Right(0.25f); // (1,0,0): constant 100
    r.Block();
    // Repeated left selections, then the right one must keep its response.
    r.Left(0.0f);
    r.Left(0.0f);
    for (int i = 0; i < 3; ++i)
        r.Block();
    r.cab->Reset();
    r.inR[0] = 1.0f;
    r.Block(); // one block of latency
    r.inR[0] = 0.0f;
    r.Block();
    // Right cabinet = speaker 100 (8 samples) * microphone 1 (4 samples), cut
    // to 8: 100, 200, 300, 400, 400, ...
    EXPECT_NEAR(r.outR[0], 100.0f, 1e-3f);
    EXPECT_NEAR(r.outR[3], 400.0f, 1e-3f);
    EXPECT_NEAR(r.outR[7], 400.0f, 1e-3f);
    EXPECT_NEAR(r.outL[3], 0.0f, 1e-3f);
}

TEST(CabinetSimulator, LevelAndPanMatrix)
{
    CabinetSimulator cab(1);
    EXPECT_TRUE(cab.IsPassThrough());
    cab.SetSampleRate(96000.0);
    cab.Reset();
    cab.SelectLeft(2, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0);
    std::vector<float> l{1.0f, 0.0f, -2.0f}, r{0.0f, 4.0f, 2.0f}, ol(3), orr(3);
    cab.Process(l.data(), r.data(), ol.data(), orr.data(), 3);
    EXPECT_EQ(ol, l);
    EXPECT_EQ(orr, r);
    cab.SetLeftLevelPan(1.0f, 0.5f);
    cab.SetRightLevelPan(1.0f, 0.5f);
    cab.Process(l.data(), r.data(), ol.data(), orr.data(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(ol[size_t(k)], 0.5f * (l[size_t(k)] + r[size_t(k)]));
        EXPECT_FLOAT_EQ(orr[size_t(k)], ol[size_t(k)]);
    }
    cab.SetLeftLevelPan(0.5f, 0.0f); // left fully to the right output at half level
    cab.SetRightLevelPan(2.0f, 1.0f);
    cab.Process(l.data(), r.data(), ol.data(), orr.data(), 3);
    EXPECT_FLOAT_EQ(ol[0], 0.0f);
    EXPECT_FLOAT_EQ(orr[2], 2.0f * 2.0f + 0.5f * -2.0f);
}

TEST(CabinetSimulator, RunsWithTheGeneratedFiles)
{
    const char* bin = std::getenv("KG_BINARY_DIR");
    const std::string folder = std::string(bin ? bin : ".") + "/share/kolgren-free/IR/";
    if (!std::filesystem::exists(folder + "gs02.zvnenc"))
        GTEST_SKIP() << "no generated impulse-response files in " << folder;
    auto speakers = std::make_shared<SpeakerIRSet>(folder, 2);
    auto mics = std::make_shared<MicIRSet>(folder, 1);
    ASSERT_TRUE(speakers->AllFilesPresent() && mics->AllFilesPresent());
    for (double rate : {44100.0, 96000.0}) {
        CabinetSimulator cab(speakers, mics, rate, 256);
        EXPECT_TRUE(speakers->LoadErrors().empty()) << speakers->LoadErrors();
        cab.SelectLeft(2, 0.5f, 0.3f, 0.5f, 1, 0.2f, 0);
        cab.SelectRight(2, 0.1f, 0.9f, 0.8f, 1, 0.7f, 0);
        std::vector<float> in(256, 0.0f), outL(256), outR(256);
        in[0] = 1.0f;
        cab.Process(in.data(), in.data(), outL.data(), outR.data(), 256);
        double e = 0;
        for (float v : outL) {
            ASSERT_TRUE(std::isfinite(v));
            e += double(v) * v;
        }
        EXPECT_GT(e, 1e-4) << rate;
    }
}

namespace {

/** Level of a response at a frequency, in dB. */
double ResponseLevelDb(const std::vector<float>& h, int length, double rate, double f)
{
    std::complex<double> sum;
    for (int n = 0; n < length; ++n)
        sum += double(h[size_t(n)]) * std::polar(1.0, -2.0 * M_PI * f * n / rate);
    return 20.0 * std::log10(std::abs(sum) + 1e-30);
}

} // namespace

// Below 44100 Hz the responses are converted down from the file's 44100 Hz
// set (host rates of 11025 Hz steps) or its 48000 Hz set: up to 0.8 of the
// host's Nyquist frequency each keeps the level the file gives it at its own
// rate, within 0.5 dB at 22050 and 32000 Hz (the conversion once lost 4 to
// 7 dB near 8 kHz at 22050 Hz and let an alias 19 dB over the response at
// 32000 Hz). A response starts a few samples in, and what band-limiting
// puts before that is cut, as the converted response stays where it was
// (later would delay the cabinet): at a quarter of the source rate and
// below that costs up to 2 dB (it cost 5 to 13 dB).
TEST(CabinetSimulator, ResponsesConvertedDownKeepTheirLevelAndTone)
{
    const char* bin = std::getenv("KG_BINARY_DIR");
    const std::string folder = std::string(bin ? bin : ".") + "/share/kolgren-free/IR/";
    if (!std::filesystem::exists(folder + "gs02.zvnenc"))
        GTEST_SKIP() << "no generated impulse-response files in " << folder;
    SpeakerIRSet speakers(folder, 2);
    MicIRSet mics(folder, 1);
    const auto lookUp = [&](bool speaker, double rate, std::vector<float>& h) {
        speakers.SetSampleRate(rate);
        mics.SetSampleRate(rate);
        h.assign(4096, 0.0f);
        return speaker ? speakers.ResponseAt(h.data(), 4096, 2, 0.5f, 0.3f, 0.5f)
                       : mics.ResponseAt(h.data(), 4096, 1, 0.2f, 0.4f);
    };
    struct Case {
        double rate, source, toleranceDb;
    };
    for (const Case c : {Case{22050.0, 44100.0, 0.5}, Case{32000.0, 48000.0, 0.5}, Case{11025.0, 44100.0, 2.0},
                         Case{8000.0, 48000.0, 2.0}}) {
        for (bool speaker : {true, false}) {
            SCOPED_TRACE(std::string(speaker ? "speaker" : "microphone") + " at " + std::to_string(int(c.rate)));
            std::vector<float> own, converted;
            const int ownLength = lookUp(speaker, c.source, own);
            const int length = lookUp(speaker, c.rate, converted);
            for (double f = 40.0; f <= 0.4 * c.rate; f *= std::pow(2.0, 1.0 / 12.0))
                ASSERT_NEAR(ResponseLevelDb(converted, length, c.rate, f), ResponseLevelDb(own, ownLength, c.source, f),
                            c.toleranceDb)
                    << "at " << f << " Hz";
        }
    }
}
