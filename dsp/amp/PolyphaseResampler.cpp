#include "PolyphaseResampler.h"

#include "LowpassFIRDesigner.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <immintrin.h>

namespace {

std::vector<float> Hamming(int length)
{
    std::vector<float> w(size_t(std::max(length, 0)), 1.0f);
    if (length > 1) {
        for (int i = 0; i < length; ++i)
            w[i] = 0.54f - 0.46f * std::cos(6.2831855f * float(i) / float(length - 1));
    }
    return w;
}

} // namespace

PolyphaseResampler::PolyphaseResampler(int up, int lenA, int down, int lenB)
    : interpolation(up), decimation(down), lengthB(lenB), lengthA(lenA)
{
    if (up < 1 || down < 1 || lenA < up || lenB < down || lenA % up != 0 || lenB % down != 0)
        throw std::invalid_argument("PolyphaseResampler: bad oversampling factors or filter lengths");
    tapsPerPhaseA = lenA / up;
    tapsPerPhaseB = lenB / down;
    delayA.assign(size_t(lenA), 0.0f);
    delayB.assign(size_t(lenB), 0.0f);
    Design(1.0 / double(std::max(up, down)));
    for (float& c : coeffA)
        c *= float(up); // restores the level lost by zero-stuffing
}

PolyphaseResampler::PolyphaseResampler(int rateIn, int rateOut)
{
    if (rateIn < 1 || rateOut < 1)
        throw std::invalid_argument("PolyphaseResampler: sample rates must be positive");
    const int g = GreatestCommonDivisor(rateIn, rateOut);
    decimation = rateIn / g;
    interpolation = rateOut / g;
    if (interpolation > 100000 || decimation > 100000)
        throw std::invalid_argument("PolyphaseResampler: rate ratio too fine to convert");
    lengthA = 5 * interpolation;
    lengthB = 5 * decimation;
    tapsPerPhaseA = 5;
    tapsPerPhaseB = 5;
    delayA.assign(size_t(lengthA), 0.0f);
    delayB.assign(size_t(lengthB), 0.0f);
    Design(1.0 / double(std::max(decimation, interpolation)));
    windowA = Hamming(lengthA);
    windowB = Hamming(lengthB);
    for (int i = 0; i < lengthB; ++i)
        coeffB[i] *= windowB[i];
    for (int i = 0; i < lengthA; ++i)
        coeffA[i] = coeffA[i] * float(interpolation) * windowA[i];
}

PolyphaseResampler::~PolyphaseResampler() = default;

void PolyphaseResampler::Design(double cutoff)
{
    designer = std::make_unique<LowpassFIRDesigner>(lengthA, cutoff);
    coeffA.assign(size_t(lengthA), 0.0f);
    designer->Design(coeffA.data());
    designer->SetLength(lengthB);
    coeffB.assign(size_t(lengthB), 0.0f);
    designer->Design(coeffB.data());
}

int PolyphaseResampler::GreatestCommonDivisor(int a, int b) noexcept
{
    while (b != 0) {
        const int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

void PolyphaseResampler::ClearHistory() noexcept
{
    std::fill(delayA.begin(), delayA.end(), 0.0f);
    std::fill(delayB.begin(), delayB.end(), 0.0f);
    phase = 0;
}

int PolyphaseResampler::Up(const float* in, int n, float* out) noexcept
{
    if (n < 1)
        return 0;
    const int taps = tapsPerPhaseA;
    const int up = interpolation;
    float* d = delayA.data();
    const float* h = coeffA.data();
    int written = 0;
    for (int i = 0; i < n; ++i) {
        for (int k = taps - 1; k > 0; --k)
            d[k] = d[k - 1];
        d[0] = in[i];
        // Phases j .. j + 3 side by side: their coefficients for one tap lie
        // next to each other, and each lane sums its taps in order.
        int j = 0;
        for (; j + 4 <= up; j += 4) {
            __m128 acc = _mm_setzero_ps();
            for (int k = 0; k < taps; ++k)
                acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(d[k]), _mm_loadu_ps(h + j + k * up)));
            _mm_storeu_ps(out + written + j, acc);
        }
        for (; j < up; ++j) {
            float acc = 0.0f;
            for (int k = 0; k < taps; ++k)
                acc += d[k] * h[j + k * up];
            out[written + j] = acc;
        }
        written += up;
    }
    return written;
}

int PolyphaseResampler::Down(const float* in, int n, float* out) noexcept
{
    const int down = decimation;
    const int len = lengthB;
    float* d = delayB.data();
    const float* h = coeffB.data();
    int written = 0;
    for (int i = 0; i + down <= n; i += down) {
        for (int k = len - 1; k >= down; --k)
            d[k] = d[k - down];
        for (int k = 0; k < down; ++k)
            d[down - 1 - k] = in[i + k];
        float acc = 0.0f;
        for (int k = 0; k < len; ++k)
            acc += d[k] * h[k];
        out[written++] = acc;
    }
    return written;
}

int PolyphaseResampler::Convert(const float* in, int n, float* out) noexcept
{
    const int l1 = decimation;
    const int l2 = interpolation;
    const int taps = tapsPerPhaseA;
    float* d = delayA.data();
    const float* h = coeffA.data();
    int p = phase;
    int consumed = 0;
    int written = 0;
    for (;;) {
        while (p >= l2 && consumed < n) {
            p -= l2;
            for (int k = taps - 1; k > 0; --k)
                d[k] = d[k - 1];
            d[0] = in[consumed++];
        }
        if (p >= l2)
            break;
        while (p < l2) {
            float acc = 0.0f;
            for (int k = 0; k < taps; ++k)
                acc += d[k] * h[p + k * l2];
            out[written++] = acc;
            p += l1;
        }
        if (consumed >= n)
            break;
    }
    phase = p;
    return written;
}
