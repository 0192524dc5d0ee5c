/*
 * Checks BilinearTransformPoly, which turns an analog transfer function of six coefficients
 * (highest power of s first) into digital coefficients in ascending powers of z^-1, with den[0]
 * normalized to 1. The helpers evaluate the digital form on the unit circle and the analog form on
 * the jω axis. Because the transform is not pre-warped, the two must agree when the analog side is
 * evaluated at the frequency 2 rate tan(π f / rate). The file also checks CZVNAnalogSimulation's
 * step smoother and the GainTaper curve.
 */
#include "BilinearTransformPoly.h"
#include "CZVNAnalogSimulation.h"
#include "GainTaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using cd = std::complex<double>;

double DigitalMagnitude(const double num[6], const double den[6], double f, double rate)
{
    // z1 is e^{-jωT}; zp steps through its powers, so num[i] multiplies z^-i.
    const cd z1 = std::exp(cd(0.0, -2.0 * std::numbers::pi * f / rate));
    cd n = 0, d = 0, zp = 1;
    for (int i = 0; i < 6; ++i) {
        n += num[i] * zp;
        d += den[i] * zp;
        zp *= z1;
    }
    return std::abs(n / d);
}

double AnalogMagnitude(const double num[6], const double den[6], double w)
{
    const cd s(0.0, w);
    cd n = 0, d = 0;
    for (int i = 0; i < 6; ++i) {
        // Horner's scheme, so num[0] is the coefficient of s^5 and num[5] the constant term.
        n = n * s + num[i];
        d = d * s + den[i];
    }
    return std::abs(n / d);
}

TEST(BilinearTransformPolyTest, FirstOrderHighPassCoefficients)
{
    const double rate = 44100.0, w = 2.0 * std::numbers::pi * 100.0, k = 2.0 * rate;
    const double an[6] = {0, 0, 0, 0, 1, 0}, ad[6] = {0, 0, 0, 0, 1, w};
    double num[6], den[6];
    BilinearTransformPoly(num, den, an, ad, rate);
    // Substituting s = k(1 - z^-1)/(1 + z^-1) into s/(s + w) gives k(1 - z^-1) / ((k + w) + (w -
    // k)z^-1), which is then divided through by k + w.
    EXPECT_DOUBLE_EQ(num[0], k / (k + w));
    EXPECT_DOUBLE_EQ(num[1], -k / (k + w));
    EXPECT_EQ(den[0], 1.0);
    EXPECT_DOUBLE_EQ(den[1], (w - k) / (k + w));
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(num[i], 0.0);
        EXPECT_EQ(den[i], 0.0);
    }
}

TEST(BilinearTransformPolyTest, FirstOrderLowPassMatchesWarpedAnalogResponse)
{
    // Without pre-warping the digital response at f equals the analog one at
    // the warped frequency 2 rate tan(pi f / rate); -3.01 dB at the corner
    // lands slightly below the nominal 1 kHz.
    const double rate = 48000.0, wc = 2.0 * std::numbers::pi * 1000.0;
    const double an[6] = {0, 0, 0, 0, 0, wc}, ad[6] = {0, 0, 0, 0, 1, wc};
    double num[6], den[6];
    BilinearTransformPoly(num, den, an, ad, rate);
    EXPECT_NEAR(DigitalMagnitude(num, den, 0.0, rate), 1.0, 1e-12);
    for (double f : {100.0, 1000.0, 5000.0, 15000.0}) {
        const double warped = 2.0 * rate * std::tan(std::numbers::pi * f / rate);
        EXPECT_NEAR(20 * std::log10(DigitalMagnitude(num, den, f, rate)),
                    20 * std::log10(AnalogMagnitude(an, ad, warped)), 1e-9)
            << f;
    }
    // The low-pass numerator carries a (1 + z^-1) factor, which vanishes at Nyquist, where z = -1.
    EXPECT_NEAR(DigitalMagnitude(num, den, rate / 2.0, rate), 0.0, 1e-12);
    EXPECT_NEAR(20 * std::log10(DigitalMagnitude(num, den, 1000.0, rate)), -3.03, 0.02);
}

TEST(BilinearTransformPolyTest, SecondOrderResonatorKeepsItsShape)
{
    const double rate = 96000.0, w0 = 2.0 * std::numbers::pi * 500.0, q = 4.0;
    // This is a band-pass resonator, (w0/q)s / (s² + (w0/q)s + w0²).
    const double an[6] = {0, 0, 0, 0, w0 / q, 0}, ad[6] = {0, 0, 0, 1, w0 / q, w0 * w0};
    double num[6], den[6];
    BilinearTransformPoly(num, den, an, ad, rate);
    // A second-order analog filter yields only three digital denominator terms, so index 3 stays
    // zero.
    EXPECT_EQ(den[3], 0.0);
    for (double f : {50.0, 500.0, 2000.0}) {
        const double warped = 2.0 * rate * std::tan(std::numbers::pi * f / rate);
        EXPECT_NEAR(DigitalMagnitude(num, den, f, rate), AnalogMagnitude(an, ad, warped), 1e-9);
    }
}

TEST(BilinearTransformPolyTest, ConstantDenominatorIsAPlainGain)
{
    const double an[6] = {7, 0, 0, 0, 3, 6}, ad[6] = {0, 0, 0, 0, 0, 2};
    double num[6], den[6];
    BilinearTransformPoly(num, den, an, ad, 44100.0);
    // With a constant denominator of 2, only the constant numerator term survives: 6 / 2 = 3; the
    // s^5 and s terms are dropped.
    EXPECT_EQ(num[0], 3.0);
    EXPECT_EQ(den[0], 1.0);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(num[i], 0.0);
}

TEST(CZVNAnalogSimulationTest, SmoothingCoefficientsAndCorner)
{
    CZVNAnalogSimulation sim;
    sim.SetSmoothingTime(0.09f, 44100.0f);
    // 0.09 s at 44100 Hz is 3969 samples, and 3969 / π ≈ 1263.37.
    EXPECT_NEAR(1.0 / sim.GetSmootherA0() - 1.0, 1263.37, 0.05);
    EXPECT_NEAR(sim.GetSmootherA0(), 0.000791, 1e-6);
    // The expected values satisfy b1 = 2·a0 − 1, which is consistent with the unity DC gain
    // checked below.
    EXPECT_NEAR(sim.GetSmootherB1(), -0.998418, 1e-6);
    EXPECT_EQ(sim.GetSmootherA1(), 1.0f);
    // a step settles to the target (unity gain at DC)
    float state = 0.0f, y = 0.0f;
    // One second of steps is many times the 0.09 s smoothing time, so the output should have
    // settled.
    for (int i = 0; i < 44100; ++i)
        y = sim.SmoothStep(1.0f, state);
    EXPECT_NEAR(y, 1.0f, 1e-3f);
    sim.SetForceUpdate(true);
    // ControlHook consumes the force-update request.
    sim.ControlHook();
    EXPECT_FALSE(sim.IsForceUpdate());
}

TEST(GainTaperTest, KnownPoints)
{
    EXPECT_EQ(GainTaper(0.0f), 0.0f);
    // Inputs are clamped to [0, 1], and the midpoint maps far below 0.5.
    EXPECT_NEAR(GainTaper(0.5f), 0.0756f, 5e-4f);
    EXPECT_EQ(GainTaper(1.0f), 1.0f);
    EXPECT_EQ(GainTaper(1.5f), 1.0f);
    EXPECT_EQ(GainTaper(-0.5f), 0.0f);
}

} // namespace
