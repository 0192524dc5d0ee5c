#include "PolyphaseResampler.h"

#include "LowpassFIRDesigner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

#include <immintrin.h>

namespace {

// Value i of the Hamming window of `length` values (1 for a length of 1).
float Hamming(int i, int length) noexcept
{
    if (length < 2)
        return 1.0f;
    return 0.54f - 0.46f * std::cos(6.2831855f * float(i) / float(length - 1));
}

// The sharp filter's kernel, in samples of the lower rate: a sinc cut at
// kSharpCutoff cycles per sample under a Kaiser window reaching
// kSharpHalfWidth samples to each side. 24 samples and beta 7.5 keep it
// within 0.01 dB up to 0.4 cycles per sample and 75 dB down from 0.5 on
// (22 samples reach 67 dB at best).
constexpr double kSharpCutoff = 0.45;
constexpr int kSharpHalfWidth = 24;
constexpr double kSharpBeta = 7.5;
// Kernel values per sample: read between them along a straight line, they
// stay within 2e-6 of the kernel, 110 dB below its middle.
constexpr int kSharpSteps = 512;

// The modified Bessel function I0, by its power series.
double BesselI0(double x) noexcept
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 100 && term > 1e-17 * sum; ++k) {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }
    return sum;
}

// The kernel from its middle outwards at kSharpSteps values per sample, and a
// 0 where the window ends; it is symmetric. Built once for every converter.
const std::vector<float>& SharpKernel()
{
    static const std::vector<float> kernel = [] {
        std::vector<float> k(size_t(kSharpHalfWidth) * kSharpSteps + 1, 0.0f);
        const double norm = BesselI0(kSharpBeta);
        for (size_t i = 0; i + 1 < k.size(); ++i) {
            const double u = double(i) / kSharpSteps;
            const double x = 2.0 * std::numbers::pi * kSharpCutoff * u;
            const double sinc = i == 0 ? 1.0 : std::sin(x) / x;
            const double r = u / kSharpHalfWidth;
            k[i] = float(2.0 * kSharpCutoff * sinc * BesselI0(kSharpBeta * std::sqrt(1.0 - r * r)) / norm);
        }
        return k;
    }();
    return kernel;
}

// Sum of a[i] b[i] in four lanes of two vectors, then the rest in order.
float SharpDot(const float* a, const float* b, int n) noexcept
{
    __m128 acc0 = _mm_setzero_ps();
    __m128 acc1 = _mm_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        acc0 = _mm_add_ps(acc0, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
        acc1 = _mm_add_ps(acc1, _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4)));
    }
    acc0 = _mm_add_ps(acc0, acc1);
    for (; i + 4 <= n; i += 4)
        acc0 = _mm_add_ps(acc0, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    float lanes[4];
    _mm_storeu_ps(lanes, acc0);
    float sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

} // namespace

PolyphaseResampler::PolyphaseResampler(int up, int lenA, int down, int lenB)
    : interpolation(up), decimation(down), lengthB(lenB), lengthA(lenA), designedA(lenA)
{
    if (up < 1 || down < 1 || lenA < up || lenB < down || lenA % up != 0 || lenB % down != 0)
        throw std::invalid_argument("PolyphaseResampler: bad oversampling factors or filter lengths");
    tapsPerPhaseA = lenA / up;
    tapsPerPhaseB = lenB / down;
    delayA.assign(size_t(lenA), 0.0f);
    delayB.assign(size_t(lenB), 0.0f);
    AllocateWork();
    Design(1.0 / double(std::max(up, down)));
    for (float& c : coeffA)
        c *= float(up); // restores the level lost by zero-stuffing
}

PolyphaseResampler::PolyphaseResampler(int rateIn, int rateOut, Timing timing, Filter filterKind) : filter(filterKind)
{
    if (rateIn < 1 || rateOut < 1)
        throw std::invalid_argument("PolyphaseResampler: sample rates must be positive");
    const int g = GreatestCommonDivisor(rateIn, rateOut);
    decimation = rateIn / g;
    interpolation = rateOut / g;
    if (interpolation > kLargestRatioTerm || decimation > kLargestRatioTerm)
        throw std::invalid_argument("PolyphaseResampler: rate ratio too fine to convert");
    if (filter == Filter::kSharp) {
        if (int64_t(decimation) > int64_t(kLargestSharpDecimation) * interpolation)
            throw std::invalid_argument("PolyphaseResampler: the rate falls too far for the sharp filter");
        PlanSharp(timing);
        return;
    }
    lengthA = 5 * interpolation;
    lengthB = 5 * decimation;
    // Output k is the filter's output at step phase - up + k x down of the
    // up-sampled signal, whose input frame i sits at step i x up delayed by
    // (designedA - 1) / 2: starting there takes the filter's delay off. An
    // odd length makes that delay whole.
    designedA = lengthA;
    if (timing == Timing::kAligned) {
        designedA = lengthA - (lengthA % 2 == 0 ? 1 : 0);
        startPhase = (designedA - 1) / 2 + interpolation;
    }
    middle2 = designedA - 1;
    phase = startPhase;
    tapsPerPhaseA = 5;
    tapsPerPhaseB = 5;
    // `Convert` reads one history of five inputs; nothing of the B side is used.
    delayA.assign(size_t(tapsPerPhaseA), 0.0f);
    designer = std::make_unique<LowpassFIRDesigner>(designedA, 1.0 / double(std::max(decimation, interpolation)));
    if (lengthA <= kLargestFilterTable) {
        coeffA.assign(size_t(lengthA), 0.0f);
        designer->Design(coeffA.data());
        for (int i = 0; i < designedA; ++i)
            coeffA[i] = coeffA[i] * float(interpolation) * Hamming(i, designedA);
    }
}

PolyphaseResampler::~PolyphaseResampler() = default;

void PolyphaseResampler::PlanSharp(Timing timing)
{
    // The kernel reaches kSharpHalfWidth samples of the lower rate to each
    // side of the middle: that many times the larger term in steps of the
    // up-sampled rate. A trailing converter's middle moves half a step
    // later when up is even, so that its delay is the short filter's.
    const int64_t up = interpolation;
    const int64_t reach = int64_t(kSharpHalfWidth) * std::max(interpolation, decimation);
    middle2 = 2 * reach;
    if (timing == Timing::kAligned) {
        startPhase = reach + up;
    } else {
        middle2 += up % 2 == 0 ? 1 : 0;
        startPhase = (middle2 - 5 * up + 1) / 2;
    }
    phase = startPhase;
    // Phase p's tap k (newest input first) lies (p + k up - middle) / up
    // input frames from the output; taps up to `reach` to either side count.
    tapsPerPhaseA = int32_t((2 * reach + middle2 + 2 * up - 1) / (2 * up));
    delayA.assign(2 * size_t(tapsPerPhaseA), 0.0f);
    ringAt = 0;
    if (int64_t(tapsPerPhaseA) * up <= kLargestSharpTable) {
        coeffA.assign(size_t(tapsPerPhaseA) * size_t(up), 0.0f);
        for (int64_t p = 0; p < up; ++p)
            SharpTaps(p, coeffA.data() + p * tapsPerPhaseA);
    } else {
        sharpWork.assign(size_t(tapsPerPhaseA), 0.0f);
    }
}

void PolyphaseResampler::SharpTaps(int64_t p, float* out) const noexcept
{
    // Tap j (the oldest input first) lies num / (2 up) input frames from the
    // output, which is num x steps / (2 max(up, down)) kernel steps; the
    // integers keep taps at equal distances to either side exactly equal.
    // Converting down, the kernel is stretched by down / up and scaled by
    // up / down, which keeps the level.
    const std::vector<float>& kernel = SharpKernel();
    const int64_t last = int64_t(kernel.size()) - 1;
    const int64_t larger = std::max(interpolation, decimation);
    const double unit = double(kSharpSteps) / double(2 * larger);
    const double gain = double(interpolation) / double(larger);
    const int taps = tapsPerPhaseA;
    int64_t num = 2 * p - middle2 + 2 * int64_t(interpolation) * (taps - 1);
    for (int j = 0; j < taps; ++j, num -= 2 * int64_t(interpolation)) {
        const double u = double(std::llabs(num)) * unit;
        const int64_t i = int64_t(u);
        float value = 0.0f;
        if (i < last) {
            const double a = kernel[size_t(i)], b = kernel[size_t(i) + 1];
            value = float((a + (u - double(i)) * (b - a)) * gain);
        }
        out[j] = value;
    }
}

void PolyphaseResampler::AllocateWork()
{
    // Outputs per pass of `Down`: a multiple of four, fewer for large factors
    // so that the phase arrays stay near the size of the delay line.
    downChunk = std::max(4, (256 / decimation) / 4 * 4);
    downWork.assign(size_t(decimation) * size_t(lengthB / decimation - 1 + downChunk), 0.0f);
}

void PolyphaseResampler::Design(double cutoff)
{
    designer = std::make_unique<LowpassFIRDesigner>(lengthA, cutoff);
    coeffA.assign(size_t(lengthA), 0.0f);
    designer->Design(coeffA.data());
    designer->SetLength(lengthB);
    coeffB.assign(size_t(lengthB), 0.0f);
    designer->Design(coeffB.data());
}

size_t PolyphaseResampler::StoredFloats() const noexcept
{
    return coeffA.capacity() + coeffB.capacity() + delayA.capacity() + delayB.capacity() + downWork.capacity() +
           sharpWork.capacity();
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
    phase = startPhase;
    ringAt = 0;
}

double PolyphaseResampler::Delay() const noexcept
{
    return (double(middle2) / 2.0 + double(interpolation) - double(startPhase)) / double(decimation);
}

int PolyphaseResampler::Up(const float* in, int n, float* out) noexcept
{
    if (n < 1)
        return 0;
    const int taps = tapsPerPhaseA;
    const int up = interpolation;
    float* d = delayA.data();
    const float* h = coeffA.data();
    int i = 0;
    if (up == 2) {
        // Two inputs at a time, both phases of each in one vector: lanes
        // (i, 0), (i, 1), (i + 1, 0), (i + 1, 1). Tap k reads inputs i - k and
        // i + 1 - k; each lane sums its taps in order.
        for (; i + 2 <= n; i += 2) {
            // d[k] holds input i - 1 - k, the newest first.
            __m128 acc = _mm_setzero_ps();
            for (int k = 0; k < taps; ++k) {
                const float a = i - k >= 0 ? in[i - k] : d[k - 1 - i];
                const float b = i + 1 - k >= 0 ? in[i + 1 - k] : d[k - 2 - i];
                const __m128 hk = _mm_castpd_ps(_mm_load1_pd(reinterpret_cast<const double*>(h + 2 * k)));
                acc = _mm_add_ps(acc, _mm_mul_ps(_mm_setr_ps(a, a, b, b), hk));
            }
            _mm_storeu_ps(out + 2 * i, acc);
        }
        if (i > 0) {
            // The delay line as if the inputs had been shifted in one by one.
            for (int k = taps - 1; k >= 0; --k)
                d[k] = k < i ? in[i - 1 - k] : d[k - i];
        }
    }
    for (; i < n; ++i) {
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
            _mm_storeu_ps(out + i * up + j, acc);
        }
        for (; j < up; ++j) {
            float acc = 0.0f;
            for (int k = 0; k < taps; ++k)
                acc += d[k] * h[j + k * up];
            out[i * up + j] = acc;
        }
    }
    return n * up;
}

int PolyphaseResampler::Down(const float* in, int n, float* out) noexcept
{
    const int down = decimation;
    const int len = lengthB;
    const int groups = n / down;
    if (groups < 1)
        return 0;
    // Output m sums h[k] x[m down + down - 1 - k] for k = 0, 1, ... in turn.
    // Tap k reads phase p = down - 1 - k % down of the input, q = k / down
    // groups back; with each phase in an array of its own, four consecutive
    // outputs read four neighbouring values there, and each lane sums its
    // taps in the same order.
    const int back = len / down - 1; // groups of history each tap may reach
    const int room = back + downChunk;
    float* d = delayB.data();
    const float* h = coeffB.data();
    float* phases = downWork.data();
    for (int p = 0; p < down; ++p)
        for (int j = 1; j <= back; ++j)
            phases[p * room + back - j] = d[j * down - 1 - p]; // x[-j down + p]

    for (int first = 0; first < groups; first += downChunk) {
        const int count = std::min(downChunk, groups - first);
        for (int m = 0; m < count; ++m)
            for (int p = 0; p < down; ++p)
                phases[p * room + back + m] = in[(first + m) * down + p];
        int m = 0;
        for (; m + 8 <= count; m += 8) {
            // Two vectors, so that two chains of additions overlap.
            __m128 acc0 = _mm_setzero_ps();
            __m128 acc1 = _mm_setzero_ps();
            for (int k = 0; k < len; ++k) {
                const float* x = phases + (down - 1 - k % down) * room + back + m - k / down;
                const __m128 hk = _mm_set1_ps(h[k]);
                acc0 = _mm_add_ps(acc0, _mm_mul_ps(_mm_loadu_ps(x), hk));
                acc1 = _mm_add_ps(acc1, _mm_mul_ps(_mm_loadu_ps(x + 4), hk));
            }
            _mm_storeu_ps(out + first + m, acc0);
            _mm_storeu_ps(out + first + m + 4, acc1);
        }
        for (; m + 4 <= count; m += 4) {
            __m128 acc = _mm_setzero_ps();
            for (int k = 0; k < len; ++k) {
                const float* x = phases + (down - 1 - k % down) * room + back + m - k / down;
                acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(x), _mm_set1_ps(h[k])));
            }
            _mm_storeu_ps(out + first + m, acc);
        }
        for (; m < count; ++m) {
            float acc = 0.0f;
            for (int k = 0; k < len; ++k)
                acc += phases[(down - 1 - k % down) * room + back + m - k / down] * h[k];
            out[first + m] = acc;
        }
        for (int p = 0; p < down; ++p)
            std::copy(phases + p * room + count, phases + p * room + count + back, phases + p * room);
    }

    // The delay line as if the groups had been shifted in one by one.
    const int taken = groups * down;
    for (int k = len - 1; k >= 0; --k)
        d[k] = k < taken ? in[taken - 1 - k] : d[k - taken];
    return groups;
}

float PolyphaseResampler::ConverterTap(int i) const noexcept
{
    // The stored filter's arithmetic: designed tap x gain x window, in float.
    if (i >= designedA)
        return 0.0f;
    return designer->Tap(i) * float(interpolation) * Hamming(i, designedA);
}

int PolyphaseResampler::Convert(const float* in, int n, float* out) noexcept
{
    if (filter == Filter::kSharp) {
        if (!coeffA.empty()) {
            const float* h = coeffA.data();
            const int64_t taps = tapsPerPhaseA;
            return ConvertSharp(in, n, out, [h, taps](int64_t p) noexcept { return h + p * taps; });
        }
        return ConvertSharp(in, n, out, [this](int64_t p) noexcept {
            SharpTaps(p, sharpWork.data());
            return static_cast<const float*>(sharpWork.data());
        });
    }
    if (!coeffA.empty()) {
        const float* h = coeffA.data();
        return ConvertWith(in, n, out, [h](int i) noexcept { return h[i]; });
    }
    // The same sums in the same order, each tap computed where it is read.
    return ConvertWith(in, n, out, [this](int i) noexcept { return ConverterTap(i); });
}

template <class TapAt>
int PolyphaseResampler::ConvertWith(const float* in, int n, float* out, TapAt tap) noexcept
{
    const int l2 = interpolation;
    const int taps = tapsPerPhaseA;
    float* d = delayA.data();
    const auto take = [d, taps](float x) noexcept {
        for (int k = taps - 1; k > 0; --k)
            d[k] = d[k - 1];
        d[0] = x;
    };
    const auto output = [d, taps, l2, &tap](int64_t p) noexcept {
        float acc = 0.0f;
        for (int k = 0; k < taps; ++k)
            acc += d[k] * tap(int(p) + k * l2);
        return acc;
    };
    return Steps(in, n, out, take, output);
}

template <class TapsAt>
int PolyphaseResampler::ConvertSharp(const float* in, int n, float* out, TapsAt tapsAt) noexcept
{
    // Each input is written twice, taps apart: the last `taps` inputs lie
    // side by side from ring[ringAt], the oldest first.
    const int taps = tapsPerPhaseA;
    float* ring = delayA.data();
    int at = ringAt;
    const auto take = [ring, taps, &at](float x) noexcept {
        ring[at] = ring[at + taps] = x;
        at = at + 1 == taps ? 0 : at + 1;
    };
    const auto output = [ring, taps, &at, &tapsAt](int64_t p) noexcept { return SharpDot(ring + at, tapsAt(p), taps); };
    const int written = Steps(in, n, out, take, output);
    ringAt = at;
    return written;
}

template <class Take, class Output>
int PolyphaseResampler::Steps(const float* in, int n, float* out, Take take, Output output) noexcept
{
    // While the phase lies past the newest input, the next one is taken;
    // then every output whose phase lies before it is written.
    const int64_t up = interpolation;
    const int64_t down = decimation;
    int64_t p = phase;
    int consumed = 0;
    int written = 0;
    for (;;) {
        while (p >= up && consumed < n) {
            p -= up;
            take(in[consumed++]);
        }
        if (p >= up)
            break;
        while (p < up) {
            out[written++] = output(p);
            p += down;
        }
        if (consumed >= n)
            break;
    }
    phase = p;
    return written;
}

int PolyphaseResampler::ConvertWhole(const float* in, int n, float* out) noexcept
{
    ClearHistory();
    const int64_t up = interpolation;
    const int64_t down = decimation;
    const int64_t total = ((int64_t(n) + 1) * up + down - 1) / down;
    int64_t written = Convert(in, n, out);
    static constexpr float kSilence[256] = {};
    while (written < total) {
        // The fewest inputs that write output `total` - 1 (see StartPhase).
        const int64_t needed = (phase + (total - written - 1) * down) / up;
        written += Convert(kSilence, int(std::clamp<int64_t>(needed, 1, 256)), out + written);
    }
    return int(written);
}
