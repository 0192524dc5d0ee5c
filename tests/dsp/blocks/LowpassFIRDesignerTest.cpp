#include "LowpassFIRDesigner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

double MagnitudeAt(const std::vector<float>& h, double cyclesPerSample)
{
    std::complex<double> acc;
    for (size_t i = 0; i < h.size(); ++i)
        acc += double(h[i]) * std::polar(1.0, -2.0 * M_PI * cyclesPerSample * double(i));
    return std::abs(acc);
}

TEST(LowpassFIRDesigner, FiveTapsAtHalfNyquistIsTruncatedIdealLowpass)
{
    LowpassFIRDesigner d(5, 0.5);
    std::vector<float> h(5, -1.0f);
    d.Design(h.data());
    const float inv = float(1.0 / M_PI);
    EXPECT_NEAR(h[0], 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(h[1], inv);
    EXPECT_FLOAT_EQ(h[2], 0.5f);
    EXPECT_FLOAT_EQ(h[3], inv);
    EXPECT_NEAR(h[4], 0.0f, 1e-7f);
}

TEST(LowpassFIRDesigner, EvenLengthIsSymmetricAboutTheMidpoint)
{
    LowpassFIRDesigner d(10, 0.5);
    std::vector<float> h(10);
    d.Design(h.data());
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(h[i], h[9 - i]) << i;
    // Type II: a zero at Nyquist, and the mid taps are the largest.
    EXPECT_NEAR(MagnitudeAt(h, 0.5), 0.0, 1e-6);
    EXPECT_GT(h[4], h[3]);
}

TEST(LowpassFIRDesigner, LeastSquaresWithoutTransitionIsTheTruncatedIdealResponse)
{
    // With unit weights and no transition band the least-squares optimum is
    // the ideal lowpass impulse response, truncated: check odd and even
    // lengths at the cutoffs the oversampler and the rate converter use.
    struct Case {
        int length;
        double cutoff;
    };
    for (const Case c : {Case{41, 0.25}, Case{20, 0.5}, Case{10, 0.5}, Case{800, 1.0 / 160}}) {
        LowpassFIRDesigner d(c.length, c.cutoff);
        std::vector<float> h(c.length);
        d.Design(h.data());
        const double fc = c.cutoff / 2.0;
        const double mid = (c.length - 1) / 2.0;
        for (int i = 0; i < c.length; ++i) {
            const double t = i - mid;
            const double ideal = t == 0.0 ? 2.0 * fc : std::sin(2.0 * M_PI * fc * t) / (M_PI * t);
            ASSERT_NEAR(h[i], ideal, 1e-6) << "length " << c.length << " tap " << i;
        }
    }
}

TEST(LowpassFIRDesigner, EachTapAloneIsTheDesignedTapBitForBit)
{
    // A filter too long to keep is evaluated tap by tap; it must be the very
    // filter a full design writes. Odd and even lengths, at the oversamplers'
    // and the rate converters' cutoffs.
    struct Case {
        int length;
        double cutoff;
    };
    for (const Case c : {Case{1, 1.0}, Case{5, 1.0}, Case{10, 0.5}, Case{20, 0.25}, Case{41, 0.25},
                         Case{735, 1.0 / 160}, Case{800, 1.0 / 160}, Case{2205, 1.0 / 441}, Case{24005, 1.0 / 4801}}) {
        LowpassFIRDesigner d(c.length, c.cutoff);
        std::vector<float> h(size_t(c.length));
        d.Design(h.data());
        for (int i = 0; i < c.length; ++i)
            ASSERT_EQ(d.Tap(i), h[size_t(i)]) << "length " << c.length << " tap " << i;
    }
}

TEST(LowpassFIRDesigner, StopBandOfAnOversamplingFilter)
{
    LowpassFIRDesigner d(41, 0.25);
    std::vector<float> h(41);
    d.Design(h.data());
    EXPECT_NEAR(MagnitudeAt(h, 0.0), 1.0, 0.05); // Gibbs ripple of the rectangular truncation
    EXPECT_NEAR(MagnitudeAt(h, 0.125), 0.5, 0.05);
    EXPECT_LT(20.0 * std::log10(MagnitudeAt(h, 0.25)), -20.0);
}

TEST(LowpassFIRDesigner, SetLengthKeepsTheBands)
{
    LowpassFIRDesigner d(9, 0.5);
    d.SetLength(5);
    EXPECT_EQ(d.Length(), 5);
    std::vector<float> h(5);
    d.Design(h.data());
    EXPECT_FLOAT_EQ(h[2], 0.5f);
    EXPECT_FLOAT_EQ(h[1], float(1.0 / M_PI));
}

} // namespace
