/*
 * Checks RealFFT against a double-precision naive DFT written in the same packed layout: element 0
 * holds bin 0's real part, element 1 the Nyquist bin's real part, and each later pair holds the
 * real and imaginary parts of bins 1 to n/2-1. Parameterised tests over powers of two check
 * forward accuracy, that forward then inverse gives the input times n/2, and that a packed
 * bin-by-bin product inverts to circular convolution. Single tests cover other direction values,
 * constant input and rejected lengths.
 */
#include "RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<float> RandomSignal(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(gen);
    return x;
}

// Naive DFT in the packing of RealFFT, in double precision.
std::vector<double> NaivePacked(const std::vector<float>& x)
{
    const int n = int(x.size());
    std::vector<double> out(n);
    for (int k = 0; k <= n / 2; ++k) {
        std::complex<double> acc;
        for (int j = 0; j < n; ++j)
            acc += double(x[j]) * std::polar(1.0, -2.0 * M_PI * double(j) * k / n);
        if (k == 0)
            out[0] = acc.real();
        else if (k == n / 2)
            out[1] = acc.real();
        else {
            out[2 * k] = acc.real();
            out[2 * k + 1] = acc.imag();
        }
    }
    return out;
}

class RealFFTSizes : public ::testing::TestWithParam<int> { };

TEST_P(RealFFTSizes, ForwardMatchesNaiveDftInPacking)
{
    const int n = GetParam();
    const std::vector<float> x = RandomSignal(n, 17u + unsigned(n));
    const std::vector<double> ref = NaivePacked(x);
    std::vector<float> data = x;
    RealFFT fft(n);
    fft.Transform(data.data(), 1);
    // Float rounding grows over log2 n stages, so the bound scales with n log2 n; at n = 8192 it
    // is 2e-6 x 8192 x 13, about 0.21.
    const double tol = 2e-6 * n * std::log2(double(n));
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(data[i], ref[i], tol) << "n=" << n << " element " << i;
}

TEST_P(RealFFTSizes, InverseOfForwardReturnsInputTimesHalfLength)
{
    const int n = GetParam();
    const std::vector<float> x = RandomSignal(n, 5u + unsigned(n));
    std::vector<float> data = x;
    RealFFT fft(n);
    fft.Transform(data.data(), 1);
    fft.Transform(data.data(), -1);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(data[i], x[i] * (n / 2.0f), 1e-5 * n) << "n=" << n << " sample " << i;
}

TEST_P(RealFFTSizes, InverseOfProductIsCircularConvolution)
{
    // The bin-by-bin product in the packing, transformed back, must be the
    // circular convolution times n/2: what the convolver relies on.
    const int n = GetParam();
    const std::vector<float> a = RandomSignal(n, 1u);
    const std::vector<float> b = RandomSignal(n, 2u);
    std::vector<float> fa = a, fb = b;
    RealFFT fft(n);
    fft.Transform(fa.data(), 1);
    fft.Transform(fb.data(), 1);
    std::vector<float> p(n);
    // Bins 0 and Nyquist are purely real and packed alone, so they multiply as plain scalars; only
    // the paired bins need the complex product.
    p[0] = fa[0] * fb[0];
    p[1] = fa[1] * fb[1];
    for (int k = 1; k < n / 2; ++k) {
        p[2 * k] = fa[2 * k] * fb[2 * k] - fa[2 * k + 1] * fb[2 * k + 1];
        p[2 * k + 1] = fa[2 * k + 1] * fb[2 * k] + fa[2 * k] * fb[2 * k + 1];
    }
    fft.Transform(p.data(), -1);
    for (int i = 0; i < n; ++i) {
        double ref = 0.0;
        for (int j = 0; j < n; ++j)
            ref += double(a[j]) * b[(i - j + n) % n];
        // Multiplying by 2/n removes the n/2 gain of the forward-inverse round trip.
        EXPECT_NEAR(p[i] * 2.0 / n, ref, 1e-4 * n) << "n=" << n << " sample " << i;
    }
}

// Sizes start at 4 because the rejection test expects lengths 1 and 2 to throw.
INSTANTIATE_TEST_SUITE_P(PowersOfTwo, RealFFTSizes, ::testing::Values(4, 8, 16, 32, 64, 128, 256, 512, 2048, 8192));

TEST(RealFFT, LengthEightRoundTripGivesFourTimesInput)
{
    std::vector<float> data = {1, -2, 3, 0.5f, 0, 7, -1, 2};
    const std::vector<float> x = data;
    RealFFT fft(8);
    // Here direction 0 gives the forward transform and -3 the inverse, and the round trip scales
    // by n/2 = 4.
    fft.Transform(data.data(), 0);
    fft.Transform(data.data(), -3);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(data[i], 4.0f * x[i], 1e-5f);
}

TEST(RealFFT, ConstantInputGivesOnlyTheSum)
{
    std::vector<float> data(64, 1.0f);
    RealFFT fft(64);
    fft.Transform(data.data(), 1);
    // Only the DC bin holds the sum of 64 ones; every other element, including the Nyquist value
    // in element 1, must be zero.
    EXPECT_FLOAT_EQ(data[0], 64.0f);
    for (int i = 1; i < 64; ++i)
        EXPECT_NEAR(data[i], 0.0f, 1e-5f) << i;
}

TEST(RealFFT, RejectsLengthsThatAreNotPowersOfTwo)
{
    for (int n : {-8, 0, 1, 2, 3, 6, 12, 100})
        EXPECT_THROW(RealFFT{n}, std::invalid_argument) << n;
}

} // namespace
