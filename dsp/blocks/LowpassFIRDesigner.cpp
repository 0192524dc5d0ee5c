#include "LowpassFIRDesigner.h"

#include <cmath>
#include <vector>

LowpassFIRDesigner::LowpassFIRDesigner(int taps, double cutoff)
    : oddLength((taps & 1) != 0),
      length(taps), bandEdges{0.0, cutoff / 2.0, cutoff / 2.0, 0.5}, amplitudes{1.0, 1.0, 0.0, 0.0}
{
}

void LowpassFIRDesigner::SetLength(int taps)
{
    length = taps;
    oddLength = (taps & 1) != 0;
}

void LowpassFIRDesigner::Design(float* taps) const
{
    if (length < 1 || taps == nullptr)
        return;
    constexpr double kFourPiSquared = 39.47841760435743;
    constexpr double kTwoPi = 6.283185307179586;

    const int L = length / 2; // ceil((length - 1) / 2)
    std::vector<double> k(size_t(L) + 3, 0.0);
    std::vector<double> b(size_t(L) + 3, 0.0);
    std::vector<double> h(size_t(length) + 2, 0.0);
    for (int i = 0; i < L + 3; ++i)
        k[i] = oddLength ? double(i) : double(i) + 0.5;

    double b0 = 0.0;
    for (int s = 0; s < 2; ++s) {
        const double f0 = bandEdges[2 * s], f1 = bandEdges[2 * s + 1];
        const double a0 = amplitudes[2 * s], a1 = amplitudes[2 * s + 1];
        if (f1 <= f0)
            continue; // an empty band adds nothing
        const double slope = (a1 - a0) / (f1 - f0);
        const double b1 = a0 - slope * f0;
        if (oddLength)
            b0 += slope / 2.0 * (f1 * f1 - f0 * f0) + b1 * (f1 - f0);
        // For odd lengths the value at k = 0 is replaced by b0 below.
        for (int i = oddLength ? 1 : 0; i <= L; ++i) {
            const double ki = k[i];
            b[i] += slope / kFourPiSquared * (std::cos(kTwoPi * ki * f1) - std::cos(kTwoPi * ki * f0)) / (ki * ki) +
                    f1 * (slope * f1 + b1) * std::sin(kTwoPi * ki * f1) / (kTwoPi * ki * f1);
            if (kTwoPi * ki * f0 > 0.0)
                b[i] -= f0 * (slope * f0 + b1) * std::sin(kTwoPi * ki * f0) / (kTwoPi * ki * f0);
        }
    }

    if (oddLength) {
        b[0] = b0;
        for (int i = 0; i <= L; ++i)
            b[i] *= 4.0;
        b[0] *= 0.5;
        for (int i = 0; i < L; ++i)
            h[i] = b[L - i] * 0.5;
        h[L] = b[0];
        for (int i = 1; i <= L; ++i)
            h[L + i] = b[i] * 0.5;
    } else {
        for (int i = 0; i < L; ++i)
            b[i] *= 4.0;
        for (int i = 0; i < L; ++i)
            h[i] = b[L - 1 - i] * 0.5;
        for (int i = 0; i < L; ++i)
            h[L + i] = b[i] * 0.5;
    }
    for (int i = 0; i < length; ++i)
        taps[i] = float(h[i]);
}

float LowpassFIRDesigner::Tap(int index) const noexcept
{
    // In `Design` the flat pass band has slope 0 and the stop band gain 0:
    // their other terms add exact zeros to a non-zero sum, so each tap is the
    // pass band's sine term alone, evaluated here with the same operations.
    constexpr double kTwoPi = 6.283185307179586;
    const double f1 = bandEdges[1];
    const int L = length / 2;
    double k = 0.0;
    if (oddLength) {
        if (index == L)
            return float(f1 * 4.0 * 0.5); // b[0]: the pass band's area
        k = double(index < L ? L - index : index - L);
    } else {
        k = double(index < L ? L - 1 - index : index - L) + 0.5;
    }
    const double b = f1 * (0.0 * f1 + 1.0) * std::sin(kTwoPi * k * f1) / (kTwoPi * k * f1);
    return float(b * 4.0 * 0.5);
}
