#include "BlockConvolver.h"
#include "PolyphaseResampler.h"
#include "SampleHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

double MagnitudeAt(const std::vector<float>& h, double cyclesPerSample)
{
    std::complex<double> acc;
    for (size_t i = 0; i < h.size(); ++i)
        acc += double(h[i]) * std::polar(1.0, -2.0 * M_PI * cyclesPerSample * double(i));
    return std::abs(acc);
}

std::vector<float> Sine(int n, double cyclesPerSample)
{
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = float(std::sin(2.0 * M_PI * cyclesPerSample * i));
    return x;
}

TEST(PolyphaseResampler, GreatestCommonDivisor)
{
    EXPECT_EQ(PolyphaseResampler::GreatestCommonDivisor(44100, 48000), 300);
    EXPECT_EQ(PolyphaseResampler::GreatestCommonDivisor(44100, 88200), 44100);
    EXPECT_EQ(PolyphaseResampler::GreatestCommonDivisor(48000, 96000), 48000);
    EXPECT_EQ(PolyphaseResampler::GreatestCommonDivisor(44100, 96000), 300);
    EXPECT_EQ(PolyphaseResampler::GreatestCommonDivisor(7, 13), 1);
}

struct ConverterPlan {
    int rateIn, rateOut, decimation, interpolation, lengthA, lengthB;
};

TEST(PolyphaseResampler, ConverterPlans)
{
    const ConverterPlan plans[] = {
        {44100, 48000, 147, 160, 800, 735},  {44100, 88200, 1, 2, 10, 5},        {48000, 96000, 1, 2, 10, 5},
        {44100, 96000, 147, 320, 1600, 735}, {48000, 44100, 160, 147, 735, 800},
    };
    for (const ConverterPlan& p : plans) {
        PolyphaseResampler r(p.rateIn, p.rateOut);
        EXPECT_EQ(r.DecimationFactor(), p.decimation) << p.rateOut;
        EXPECT_EQ(r.InterpolationFactor(), p.interpolation) << p.rateOut;
        EXPECT_EQ(r.FilterLengthA(), p.lengthA) << p.rateOut;
        EXPECT_EQ(r.FilterLengthB(), p.lengthB) << p.rateOut;
        EXPECT_EQ(r.TapsPerPhaseA(), 5);
        EXPECT_EQ(r.TapsPerPhaseB(), 5);
    }
    EXPECT_THROW(PolyphaseResampler(0, 48000), std::invalid_argument);
    EXPECT_THROW(PolyphaseResampler(2, 9, 2, 10), std::invalid_argument);
    EXPECT_THROW(PolyphaseResampler(0, 5, 1, 5), std::invalid_argument);
}

TEST(PolyphaseResampler, FactorOneDelaysByHalfTheFilter)
{
    PolyphaseResampler r(1, 5, 1, 5);
    const std::vector<float> x = Sine(50, 0.37);
    std::vector<float> up(50), down(50);
    ASSERT_EQ(r.Up(x.data(), 50, up.data()), 50);
    ASSERT_EQ(r.Down(x.data(), 50, down.data()), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NEAR(up[i], i < 2 ? 0.0f : x[i - 2], 1e-6f) << i;
        EXPECT_NEAR(down[i], i < 2 ? 0.0f : x[i - 2], 1e-6f) << i;
    }
}

TEST(PolyphaseResampler, OversampleThenDownsampleDelaysALowSineByFourSamples)
{
    // Both filters are linear phase; with the decimation phase of Down the
    // round trip of the chain's (f, 5f, f, 5f) delays by exactly 4 samples
    // at the base rate, with the gain of the two filters at that frequency.
    const double freq = 0.01; // cycles per base-rate sample (441 Hz at 44100)
    for (int f : {1, 2, 4}) {
        PolyphaseResampler r(f, 5 * f, f, 5 * f);
        const double gain = MagnitudeAt(r.CoefficientsA(), freq / f) / f * MagnitudeAt(r.CoefficientsB(), freq / f);
        const int n = 400;
        const std::vector<float> x = Sine(n, freq);
        std::vector<float> hi(n * f), y(n);
        ASSERT_EQ(r.Up(x.data(), n, hi.data()), n * f);
        ASSERT_EQ(r.Down(hi.data(), n * f, y.data()), n);
        EXPECT_NEAR(gain, 1.0, 0.1) << f;
        for (int i = 20; i < n; ++i)
            // The zero-stuffing image near Nyquist, barely attenuated by the
            // short filters, folds back onto the tone: a small residue.
            ASSERT_NEAR(y[i], gain * std::sin(2.0 * M_PI * freq * (i - 4)), 1e-3) << "factor " << f << " sample " << i;
    }
}

// Down is filter B run at the high rate and read at the last sample of
// every group: checked on noise against the direct convolution, so the
// order of the samples within a group counts (a symmetric filter hides a
// reordering from a low tone).
TEST(PolyphaseResampler, DownIsTheFilteredSignalAtTheEndOfEachGroup)
{
    for (int f : {2, 4}) {
        PolyphaseResampler r(f, 5 * f, f, 5 * f);
        const std::vector<float>& h = r.CoefficientsB();
        const int n = 64 * f;
        std::vector<float> x(n), y(n / f);
        uint32_t seed = 12345;
        for (float& v : x) {
            seed = seed * 1664525u + 1013904223u;
            v = float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
        }
        ASSERT_EQ(r.Down(x.data(), n, y.data()), n / f);
        for (int m = 0; m < n / f; ++m) {
            double want = 0.0;
            for (int k = 0; k < int(h.size()); ++k) {
                const int at = m * f + f - 1 - k;
                if (at >= 0)
                    want += double(h[k]) * x[at];
            }
            ASSERT_NEAR(y[m], want, 1e-5) << "factor " << f << " output " << m;
        }
    }
}

// Up-sampling: output n * f + j is input n .. n - taps + 1 through phase j of
// the filter. Checked on noise against the direct form, summed tap by tap
// in the same order, so the bits must agree; factors 2, 3, 4 and 8 take the
// phases one at a time, two inputs side by side, four phases side by side,
// and both. Odd pieces carry the history from one form to the other.
TEST(PolyphaseResampler, UpIsEachPhaseOfTheFilterOnTheInputBitForBit)
{
    for (int f : {2, 3, 4, 8}) {
        PolyphaseResampler r(f, 5 * f, f, 5 * f);
        const std::vector<float>& h = r.CoefficientsA();
        const int n = 64;
        std::vector<float> x(n), y(n * f);
        uint32_t seed = 777;
        for (float& v : x) {
            seed = seed * 1664525u + 1013904223u;
            v = float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
        }
        int done = 0;
        for (int piece : {1, 5, 20, 3, 35}) {
            ASSERT_EQ(r.Up(x.data() + done, piece, y.data() + done * f), piece * f);
            done += piece;
        }
        ASSERT_EQ(done, n);
        for (int m = 0; m < n; ++m) {
            for (int j = 0; j < f; ++j) {
                float want = 0.0f;
                for (int k = 0; k < 5; ++k)
                    want += (m - k >= 0 ? x[m - k] : 0.0f) * h[j + k * f];
                ASSERT_EQ(y[m * f + j], want) << "factor " << f << " input " << m << " phase " << j;
            }
        }
    }
}

// The same in float, tap by tap in order, so the bits must agree: fed in
// pieces of one group, a few and more than one pass holds, the history
// carries from call to call.
TEST(PolyphaseResampler, DownInPiecesIsTheDirectFormBitForBit)
{
    for (int f : {1, 2, 3, 4, 8}) {
        PolyphaseResampler r(f, 5 * f, f, 5 * f);
        const std::vector<float>& h = r.CoefficientsB();
        const int groups = 200;
        std::vector<float> x(size_t(groups) * size_t(f)), y(static_cast<size_t>(groups));
        uint32_t seed = 4242;
        for (float& v : x) {
            seed = seed * 1664525u + 1013904223u;
            v = float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
        }
        int done = 0;
        for (int piece : {1, 5, 70, 2, 3, 119}) {
            ASSERT_EQ(r.Down(x.data() + done * f, piece * f, y.data() + done), piece);
            done += piece;
        }
        ASSERT_EQ(done, groups);
        for (int m = 0; m < groups; ++m) {
            float want = 0.0f;
            for (int k = 0; k < int(h.size()); ++k) {
                const int at = m * f + f - 1 - k;
                want += (at >= 0 ? x[size_t(at)] : 0.0f) * h[size_t(k)];
            }
            ASSERT_EQ(y[size_t(m)], want) << "factor " << f << " output " << m;
        }
    }
}

TEST(PolyphaseResampler, DownIgnoresTheRemainder)
{
    PolyphaseResampler a(2, 10, 2, 10), b(2, 10, 2, 10);
    const std::vector<float> x = Sine(40, 0.05);
    std::vector<float> ya(20), yb(20);
    EXPECT_EQ(a.Down(x.data(), 7, ya.data()), 3);
    EXPECT_EQ(a.Down(x.data() + 6, 34, ya.data() + 3), 17);
    EXPECT_EQ(b.Down(x.data(), 40, yb.data()), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ya[i], yb[i]) << i;
}

struct ConvertCase {
    int rateIn, rateOut;
    double tolerance;
};

TEST(PolyphaseResampler, ConvertKeepsPhaseAndLevelOfALowSine)
{
    // Output m sits at input time m / ratio - 1 - (5 L2 - 1) / (2 L2): the
    // first outputs come from the empty history, then the linear-phase
    // filter's delay. Five windowed taps per phase keep a 500 Hz tone within
    // 1 % (a quarter-sample phase error would already show as 2 %).
    const ConvertCase cases[] = {{44100, 48000, 5e-3},
                                 {44100, 88200, 1e-2},
                                 {48000, 96000, 1e-2},
                                 {48000, 44100, 5e-3},
                                 {44100, 96000, 5e-3},
                                 // Co-prime rates: filters of 240000 and more taps, never stored.
                                 {44101, 48000, 5e-3},
                                 {48000, 44101, 5e-3},
                                 {767999, 768000, 5e-3}};
    for (const ConvertCase& c : cases) {
        PolyphaseResampler r(c.rateIn, c.rateOut);
        const double l1 = r.DecimationFactor(), l2 = r.InterpolationFactor();
        const double freq = 500.0 / c.rateIn;
        const int n = 4000;
        const std::vector<float> x = Sine(n, freq);
        std::vector<float> y(size_t(double(n) * c.rateOut / c.rateIn) + 10);
        const int written = r.Convert(x.data(), n, y.data());
        EXPECT_NEAR(written, double(n) * l2 / l1, l2 / l1 + 2.0) << c.rateOut;
        double worst = 0.0;
        for (int m = 40; m < written - 10; ++m) {
            const double t = m * l1 / l2 - 1.0 - (5.0 * l2 - 1.0) / (2.0 * l2);
            worst = std::max(worst, std::fabs(y[m] - std::sin(2.0 * M_PI * freq * t)));
        }
        EXPECT_LT(worst, c.tolerance) << c.rateIn << " -> " << c.rateOut;
    }
}

TEST(PolyphaseResampler, AnAlignedConverterLinesUpWithItsInput)
{
    // Output m of an aligned converter lies at input time m x down / up, with
    // no delay left: a click on input frame i0 peaks on output i0 x up / down
    // with equal neighbours on both sides (the filter's middle falls on that
    // output, for an even up as for an odd one), and a low tone keeps its
    // phase within 1 % (1.5 % for a doubled rate, whose two phases differ
    // most). The trailing converter of the same rates is late.
    const ConvertCase cases[] = {{44100, 48000, 1e-2},   {44100, 96000, 1e-2},  {48000, 44100, 5e-3},
                                 {44100, 88200, 1.5e-2}, {48000, 192000, 1e-2}, {44101, 48000, 1e-2}};
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rateIn) + " -> " + std::to_string(c.rateOut));
        PolyphaseResampler aligned(c.rateIn, c.rateOut, PolyphaseResampler::Timing::kAligned);
        PolyphaseResampler trailing(c.rateIn, c.rateOut);
        const int up = aligned.InterpolationFactor(), down = aligned.DecimationFactor();
        EXPECT_EQ(aligned.Delay(), 0.0);
        EXPECT_GT(trailing.Delay(), 3.0 * up / down);

        const int i0 = down * ((1000 + down - 1) / down);
        const int m0 = int(int64_t(i0) * up / down);
        std::vector<float> click(size_t(i0) + 50, 0.0f);
        click[size_t(i0)] = 1.0f;
        std::vector<float> y(size_t(double(click.size() + 1) * up / down) + 10);
        const int written = aligned.Convert(click.data(), int(click.size()), y.data());
        ASSERT_GT(written, m0 + 1);
        const auto peak = std::max_element(y.begin(), y.begin() + written,
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(peak - y.begin(), m0);
        EXPECT_NEAR(y[size_t(m0) - 1], y[size_t(m0) + 1], 1e-6);
        std::vector<float> late(y.size());
        const int lateWritten = trailing.Convert(click.data(), int(click.size()), late.data());
        EXPECT_NE(std::max_element(late.begin(), late.begin() + lateWritten,
                                   [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                      late.begin(),
                  m0);

        aligned.ClearHistory();
        const double freq = 500.0 / c.rateIn;
        const std::vector<float> x = Sine(4000, freq);
        std::vector<float> converted(size_t(double(x.size() + 1) * up / down) + 10);
        const int tone = aligned.Convert(x.data(), int(x.size()), converted.data());
        double worst = 0.0;
        for (int m = 40; m < tone - 10; ++m)
            worst = std::max(worst, std::fabs(converted[m] - std::sin(2.0 * M_PI * freq * m * down / up)));
        EXPECT_LT(worst, c.tolerance);
    }
}

TEST(PolyphaseResampler, ConverterMemoryStaysSmallWhateverTheRatio)
{
    // A stored filter of 5 x up taps (and a B side) would take megabytes for
    // co-prime rates; what is kept must not grow with the ratio's terms.
    const std::pair<int, int> ratios[] = {{44100, 48000},   {44101, 48000}, {48000, 44101},
                                          {767999, 768000}, {1001, 768000}, {768000, 1001}};
    for (const auto& [rateIn, rateOut] : ratios) {
        PolyphaseResampler r(rateIn, rateOut);
        EXPECT_LE(r.StoredFloats(), size_t(PolyphaseResampler::kLargestFilterTable) + 64)
            << rateIn << " -> " << rateOut;
    }
    PolyphaseResampler fine(44101, 48000);
    EXPECT_EQ(fine.InterpolationFactor(), 48000);
    EXPECT_EQ(fine.DecimationFactor(), 44101);
    EXPECT_TRUE(fine.CoefficientsA().empty()) << "the long filter is computed, not kept";
    EXPECT_THROW(PolyphaseResampler(PolyphaseResampler::kLargestRatioTerm + 1, 1), std::invalid_argument);
}

// A sharp converter's outputs lie where a short one's of the same timing
// lie (trailing: late by (7 up - 1) / (2 down) output frames; aligned: on
// time), and a whole signal converts to as many samples: a 500 Hz tone
// comes out at those times within 0.1 % (the short filter misses by 0.3 %
// converting up, by 2 to 60 % converting down). Ratios up and down, even
// and odd terms, computed taps (co-prime) and a fall by six.
TEST(PolyphaseResampler, ASharpConverterLiesWhereTheShortOneLies)
{
    using Timing = PolyphaseResampler::Timing;
    const std::pair<int, int> ratios[] = {{44100, 22050}, {48000, 32000}, {48000, 8000},  {96000, 44100},
                                          {44100, 48000}, {22050, 96000}, {44101, 48000}, {48000, 44101}};
    for (const auto& [rateIn, rateOut] : ratios) {
        for (const Timing timing : {Timing::kTrailing, Timing::kAligned}) {
            SCOPED_TRACE(std::to_string(rateIn) + " -> " + std::to_string(rateOut) +
                         (timing == Timing::kAligned ? ", aligned" : ", trailing"));
            PolyphaseResampler sharp(rateIn, rateOut, timing, PolyphaseResampler::Filter::kSharp);
            PolyphaseResampler plain(rateIn, rateOut, timing);
            const double up = sharp.InterpolationFactor(), down = sharp.DecimationFactor();
            EXPECT_EQ(sharp.Delay(), plain.Delay());
            const double late = timing == Timing::kAligned ? 0.0 : 1.0 + (5.0 * up - 1.0) / (2.0 * up);

            const double freq = 500.0 / rateIn;
            const int n = 3 * rateIn / 10;
            const std::vector<float> x = Sine(n, freq);
            std::vector<float> y(size_t(double(n + 1) * up / down) + 10), z(y.size());
            const int written = sharp.ConvertWhole(x.data(), n, y.data());
            if (timing == Timing::kTrailing) {
                // Converting up, the silence's last input may give a few more.
                const int plainWritten = plain.Convert(x.data(), n, z.data());
                EXPECT_GE(written, plainWritten);
                EXPECT_LE(written, plainWritten + (up > down ? int(up / down) : 0));
            }
            // Away from both ends, which the filter reads past.
            const int edge = int(std::ceil(60.0 * std::max(1.0, up / down)));
            double worst = 0.0;
            for (int m = edge; m < written - edge; ++m)
                worst = std::max(worst, std::fabs(y[size_t(m)] - std::sin(2.0 * M_PI * freq * (m * down / up - late))));
            EXPECT_LT(worst, 1e-3);
        }
    }
}

TEST(PolyphaseResampler, ASharpConverterKeepsLittleWhateverTheRatio)
{
    // Co-prime rates have tens of thousands of phases: their taps are
    // computed, and a converter keeps its history and one phase's taps.
    const std::pair<int, int> fine[] = {{44101, 48000}, {48000, 44101}, {767999, 768000}, {1001, 768000}};
    for (const auto& [rateIn, rateOut] : fine) {
        PolyphaseResampler r(rateIn, rateOut, PolyphaseResampler::Timing::kAligned, PolyphaseResampler::Filter::kSharp);
        EXPECT_LE(r.StoredFloats(), 3u * 53u) << rateIn << " -> " << rateOut;
        EXPECT_TRUE(r.CoefficientsA().empty());
    }
    // A fall by a large factor reads as many inputs per output; the rates
    // sound files have (1 kHz to 768 kHz) fall by at most 768.
    PolyphaseResampler steep(768000, 1000, PolyphaseResampler::Timing::kAligned, PolyphaseResampler::Filter::kSharp);
    EXPECT_LE(steep.StoredFloats(), size_t(PolyphaseResampler::kLargestSharpTable) + 2u * 48u * 768u);
    EXPECT_THROW(
        PolyphaseResampler(1025 * 1000, 1000, PolyphaseResampler::Timing::kAligned, PolyphaseResampler::Filter::kSharp),
        std::invalid_argument);
}

TEST(PolyphaseResampler, ConvertInPiecesEqualsConvertAtOnceAndClearHistoryRestarts)
{
    PolyphaseResampler r(44100, 48000);
    const std::vector<float> x = Sine(3000, 0.013);
    std::vector<float> whole(3400), pieces(3400), again(3400);
    const int nWhole = r.Convert(x.data(), 3000, whole.data());
    r.ClearHistory();
    int nPieces = 0;
    for (int start = 0; start < 3000; start += 333) {
        const int n = std::min(333, 3000 - start);
        nPieces += r.Convert(x.data() + start, n, pieces.data() + nPieces);
    }
    ASSERT_EQ(nPieces, nWhole);
    for (int i = 0; i < nWhole; ++i)
        ASSERT_EQ(pieces[i], whole[i]) << i;
    r.ClearHistory();
    ASSERT_EQ(r.Convert(x.data(), 3000, again.data()), nWhole);
    for (int i = 0; i < nWhole; ++i)
        ASSERT_EQ(again[i], whole[i]) << i;
}

TEST(PolyphaseResampler, OutputStaysWithinTheCallersRoom)
{
    // The reverb converts from 44100 Hz into (int)(rate / 44100 x n) + 10
    // floats; the impulse-response sets convert from 44100 or 48000 Hz into
    // (int)(rate / source x n) + 5.
    struct Room {
        int source, rate, extra;
    };
    const Room rooms[] = {{44100, 22050, 10},  {44100, 32000, 10}, {44100, 48000, 10}, {44100, 96000, 10},
                          {44100, 192000, 10}, {44100, 88200, 5},  {44100, 176400, 5}, {48000, 96000, 5},
                          {48000, 192000, 5},  {48000, 32000, 5},  {48000, 8000, 5}};
    for (const Room& room : rooms) {
        for (int n : {1, 16, 1000, 1001}) {
            PolyphaseResampler r(room.source, room.rate);
            std::vector<float> x(size_t(n), 0.25f);
            const int limit = int(double(room.rate) / room.source * n) + room.extra;
            std::vector<float> y(size_t(limit) + 64, 0.0f);
            EXPECT_LE(r.Convert(x.data(), n, y.data()), limit) << room.source << " -> " << room.rate << " n " << n;
        }
    }
}

struct GoldenConversion {
    int rateIn, rateOut;
    int written;
    uint64_t hash;
};

TEST(PolyphaseResampler, ConvertGivesTheSameSamplesAsEver)
{
    // Fingerprints of noise converted in pieces, taken from the converter as
    // it has always been built: what the usual rates (and a fine ratio whose
    // filter is too long to tabulate) deliver must not change by a bit.
    const GoldenConversion golden[] = {
        {44100, 48000, 32655, 0xf692c4cafa405f24ull}, {48000, 44100, 27564, 0x961850a747524e31ull},
        {96000, 44100, 13782, 0xcd8db768b89ba6acull}, {22050, 44100, 60002, 0xe7aba0d738467bcdull},
        {44100, 96000, 65309, 0xadd430b6f1713350ull}, {44100, 22050, 15001, 0xf6d2b7b0dd842f65ull},
        {48000, 8000, 5001, 0xc15c6d71b1d9fc20ull},   {8000, 48000, 180006, 0x4022db1e1fc79ed5ull},
        {44100, 44101, 30002, 0x9b5fadca6eb0c7aaull},
    };
    const int n = 30000;
    const std::vector<float> x = kgtest::IntegerNoise(size_t(n));
    for (const GoldenConversion& g : golden) {
        PolyphaseResampler r(g.rateIn, g.rateOut);
        std::vector<float> y(size_t(double(n + 1) * g.rateOut / g.rateIn) + 10);
        int written = 0;
        for (int start = 0; start < n; start += 4096)
            written += r.Convert(x.data() + start, std::min(4096, n - start), y.data() + written);
        const uint64_t hash = kgtest::HashSamples(y.data(), size_t(written));
        EXPECT_EQ(written, g.written) << g.rateIn << " -> " << g.rateOut;
        EXPECT_EQ(hash, g.hash) << g.rateIn << " -> " << g.rateOut;
    }
}

struct ReverbPlan {
    int rate, L, headCount, tailCount, tailPerBlock, tailSpread;
};

TEST(PolyphaseResampler, ReverbSizeAtHostRatesPlansTheConvolver)
{
    // The built-in reverb response (132000 samples at 44100 Hz), converted as
    // the chain converts it, and the convolver plan at 64-sample blocks.
    const ReverbPlan plans[] = {
        {44100, 1024, 16, 128, 8, 16}, {48000, 1024, 16, 140, 9, 15}, {96000, 2048, 32, 140, 5, 28}};
    const int n = 132000;
    std::vector<float> ir(n);
    for (int i = 0; i < n; ++i)
        ir[i] = float(std::exp(-i / 20000.0) * std::sin(0.37 * i));
    for (const ReverbPlan& p : plans) {
        std::vector<float> converted;
        int length = n;
        if (p.rate != 44100) {
            PolyphaseResampler r(44100, p.rate);
            converted.resize(size_t(double(p.rate) / 44100.0 * n) + 10);
            length = r.Convert(ir.data(), n, converted.data());
            EXPECT_NEAR(length, double(n) * p.rate / 44100.0, 5.0);
        } else {
            converted = ir;
        }
        BlockConvolver conv(true);
        conv.LoadImpulse(converted.data(), length, 64);
        EXPECT_EQ(conv.LargeBlockSize(), p.L) << p.rate;
        EXPECT_EQ(conv.HeadCount(), p.headCount) << p.rate;
        EXPECT_EQ(conv.TailCount(), p.tailCount) << p.rate;
        EXPECT_EQ(conv.TailPerBlock(), p.tailPerBlock) << p.rate;
        EXPECT_EQ(conv.TailSpread(), p.tailSpread) << p.rate;
    }
}

} // namespace
