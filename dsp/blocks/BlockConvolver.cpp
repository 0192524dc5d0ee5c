#include "BlockConvolver.h"

#include "CpuFeatures.h"
#include "RealFFT.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <immintrin.h>

BlockConvolver::BlockConvolver(bool withDefaults)
{
    if (withDefaults) {
        dryGain.store(0.0f, std::memory_order_relaxed);
        wetGain.store(1.0f, std::memory_order_relaxed);
    }
}

BlockConvolver::~BlockConvolver() = default;

void BlockConvolver::SetDryGain(float gain) noexcept
{
    dryGain.store(gain, std::memory_order_relaxed);
}

void BlockConvolver::SetWetGain(float gain) noexcept
{
    wetGain.store(gain, std::memory_order_relaxed);
}

void BlockConvolver::Plan(int blockSize)
{
    if (blockSize < 2 || (blockSize & (blockSize - 1)) != 0)
        throw std::invalid_argument("BlockConvolver: block size must be a power of two of at least 2");
    N = blockSize;

    // Large block size near sqrt(length x N), the balance between the cost of
    // the head products and that of the large transforms.
    const double c = 1.5 * N / 1.3799999952316284;
    const float t = std::sqrt(float(irLength) * float(N) + float(c * c)) - float(c);
    double power = 2.0;
    while (power < double(t) && power < 1073741824.0)
        power *= 2.0;
    if (power - double(t) > double(t) - power / 2.0)
        power /= 2.0;
    L = int32_t(power / 2.0);
    if (L <= N)
        L = 2 * N;
    headCount = L / N;

    // A response shorter than the head still gets one (silent) tail partition:
    // the tail schedule needs at least one.
    const int32_t r = (irLength - headCount * N) / L;
    tailCount = std::max(r, 0) + 1;

    const int32_t q = tailCount / headCount;
    if (tailCount - headCount * q <= headCount / 4) {
        tailPerBlock = q;
        tailSpread = tailCount <= headCount * q ? tailCount / q : headCount;
    } else {
        tailPerBlock = q + 1;
        tailSpread = tailCount / (q + 1);
        if (tailSpread < 2)
            tailSpread = 2;
    }
    headScale = 1.0f / float(N);
    tailScale = 1.0f / float(L);
    // Partitions 2 .. tailCount-1, paired by halves: 2 .. pairSplit, then
    // pairSplit+1 .. tailCount-1.
    pairSplit = 1 + (tailCount - 2 + 1) / 2;

    smallFFT = std::make_unique<RealFFT>(2 * N);
    largeFFT = std::make_unique<RealFFT>(2 * L);
    pos = 0;
    headSlot = 0;
    historyNewest = 0;
    blockCount = 0;
    pairHigh = false;
    StartTailPeriod();
}

void BlockConvolver::Allocate()
{
    const size_t n = size_t(N), l = size_t(L);
    headInput.assign(n, 0.0f);
    headOutput.assign(n, 0.0f);
    headOverlap.assign(n, 0.0f);
    direct.assign(n, 0.0f);
    tailInput.assign(l, 0.0f);
    tailOutput.assign(l, 0.0f);
    tailOverlap.assign(l, 0.0f);
    smallBuf.assign(2 * n, 0.0f);
    largeBuf.assign(2 * l, 0.0f);
    tailAccumulator.assign(2 * l, 0.0f);
    tailNext.assign(2 * l, 0.0f);
    headSpectra.assign(size_t(headCount) * 2 * n, 0.0f);
    tailSpectra.assign(size_t(tailCount) * 2 * l, 0.0f);
    headHistory.assign(size_t(headCount) * 2 * n, 0.0f);
    headSum.assign(2 * n, 0.0f);
    headInputs.assign(size_t(headCount), nullptr);
    tailHistory.assign(size_t(tailCount) * 2 * l, 0.0f);
}

void BlockConvolver::LoadImpulse(const float* ir, int length, int blockSize)
{
    if (ir == nullptr || length < 0)
        length = 0;
    const bool replan = !planned || length != irLength;
    if (replan) {
        const int32_t oldLength = irLength;
        irLength = length;
        try {
            Plan(blockSize);
        } catch (...) {
            irLength = oldLength;
            throw;
        }
        impulse.assign(size_t(headCount) * N + size_t(tailCount) * L, 0.0f);
        Allocate();
        planned = true;
    }

    std::fill(impulse.begin(), impulse.end(), 0.0f);
    if (length > 0)
        std::memcpy(impulse.data(), ir, size_t(length) * sizeof(float));
    if (normalizeOnLoad && length > 0)
        Normalize(impulse, length);

    std::fill(headSpectra.begin(), headSpectra.end(), 0.0f);
    std::fill(tailSpectra.begin(), tailSpectra.end(), 0.0f);
    for (int j = 0; j < headCount; ++j) {
        std::memcpy(smallBuf.data(), &impulse[size_t(j) * N], size_t(N) * sizeof(float));
        std::fill(smallBuf.begin() + N, smallBuf.end(), 0.0f);
        smallFFT->Transform(smallBuf.data(), 1);
        SplitSpectrum(&headSpectra[size_t(j) * 2 * N], smallBuf.data(), N);
    }
    const size_t tailStart = size_t(headCount) * N;
    for (int t = 0; t < tailCount; ++t) {
        std::memcpy(largeBuf.data(), &impulse[tailStart + size_t(t) * L], size_t(L) * sizeof(float));
        std::fill(largeBuf.begin() + L, largeBuf.end(), 0.0f);
        largeFFT->Transform(largeBuf.data(), 1);
        SplitSpectrum(&tailSpectra[size_t(t) * 2 * L], largeBuf.data(), L);
    }
}

void BlockConvolver::Normalize(std::vector<float>& response, int length) const
{
    int m = 4;
    while (m < length)
        m *= 2;
    std::vector<float> spectrum(size_t(m), 0.0f);
    std::copy(response.begin(), response.begin() + length, spectrum.begin());
    RealFFT fft(m);
    fft.Transform(spectrum.data(), 1);

    const int bins = m / 2;
    auto magnitude = [&](int k) -> double {
        if (k == 0)
            return std::fabs(spectrum[0]);
        if (k == bins)
            return std::fabs(spectrum[1]);
        const double re = spectrum[2 * k], im = spectrum[2 * k + 1];
        return std::sqrt(re * re + im * im);
    };
    const int width = bins / 48;
    double peak = 0.0;
    for (int band = 0; band < 48; ++band) {
        double sum = 0.0;
        int count = 0;
        for (int k = band * width; k < (band + 1) * width; ++k) {
            const double mag = magnitude(k);
            if (mag > 1.0) {
                sum += mag;
                ++count;
            }
        }
        peak = std::max(peak, sum / (count > 0 ? count : 1));
    }
    const double g = peak > 0.0 ? 1.0 / (peak * 0.55) : 1.0;
    if (g < 1.0) {
        for (int i = 0; i < length; ++i)
            response[i] = float(response[i] * g);
    }
}

void BlockConvolver::SpectrumMultiplyAdd(float* acc, const float* x, const float* h, int size) noexcept
{
    if (CpuFeatures::UseWide())
        SpectrumMultiplyAddWide(acc, x, h, size);
    else
        SpectrumMultiplyAddBaseline(acc, x, h, size);
}

KG_WIDE_TARGET void BlockConvolver::SpectrumMultiplyAddWide(float* acc, const float* x, const float* h,
                                                            int size) noexcept
{
#if KG_HAVE_WIDE_TARGET
    if (size < 16) {
        SpectrumMultiplyAddBaseline(acc, x, h, size);
        return;
    }
    // DC and Nyquist (packed real), then bins 1 to 3 by hand, then four
    // complex bins per vector: re += xr hr - xi hi, im += xi hr + xr hi.
    acc[0] += x[0] * h[0];
    acc[1] += x[1] * h[1];
    int i = 2;
    for (; i < 8; i += 2) {
        acc[i] += x[i] * h[i] - x[i + 1] * h[i + 1];
        acc[i + 1] += x[i + 1] * h[i] + x[i] * h[i + 1];
    }
    for (; i + 8 <= size; i += 8) {
        const __m256 xv = _mm256_loadu_ps(x + i);
        const __m256 hv = _mm256_loadu_ps(h + i);
        const __m256 hre = _mm256_moveldup_ps(hv);
        const __m256 him = _mm256_movehdup_ps(hv);
        const __m256 xsw = _mm256_permute_ps(xv, _MM_SHUFFLE(2, 3, 0, 1));
        const __m256 prod = _mm256_fmaddsub_ps(xv, hre, _mm256_mul_ps(xsw, him));
        _mm256_storeu_ps(acc + i, _mm256_add_ps(_mm256_loadu_ps(acc + i), prod));
    }
    for (; i + 1 < size; i += 2) {
        acc[i] += x[i] * h[i] - x[i + 1] * h[i + 1];
        acc[i + 1] += x[i + 1] * h[i] + x[i] * h[i + 1];
    }
#else
    SpectrumMultiplyAddBaseline(acc, x, h, size);
#endif
}

void BlockConvolver::SpectrumMultiplyAddBaseline(float* acc, const float* x, const float* h, int size) noexcept
{
    if (size < 2)
        return;
    acc[0] += x[0] * h[0];
    acc[1] += x[1] * h[1];
    int i = 2;
    if (size >= 4) {
        // Bin 1 by hand, then two complex bins per vector.
        acc[2] += x[2] * h[2] - x[3] * h[3];
        acc[3] += x[3] * h[2] + x[2] * h[3];
        i = 4;
        const __m128 signs = _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f); // negate real lanes
        for (; i + 4 <= size; i += 4) {
            const __m128 xv = _mm_loadu_ps(x + i);
            const __m128 hv = _mm_loadu_ps(h + i);
            const __m128 hre = _mm_shuffle_ps(hv, hv, _MM_SHUFFLE(2, 2, 0, 0));
            const __m128 him = _mm_shuffle_ps(hv, hv, _MM_SHUFFLE(3, 3, 1, 1));
            const __m128 xsw = _mm_xor_ps(_mm_shuffle_ps(xv, xv, _MM_SHUFFLE(2, 3, 0, 1)), signs);
            const __m128 prod = _mm_add_ps(_mm_mul_ps(xv, hre), _mm_mul_ps(xsw, him));
            _mm_storeu_ps(acc + i, _mm_add_ps(_mm_loadu_ps(acc + i), prod));
        }
    }
    for (; i + 1 < size; i += 2) {
        acc[i] += x[i] * h[i] - x[i + 1] * h[i + 1];
        acc[i + 1] += x[i + 1] * h[i] + x[i] * h[i + 1];
    }
}

void BlockConvolver::SplitSpectrum(float* split, const float* packed, int bins) noexcept
{
    for (int k = 0; k < bins; ++k) {
        split[k] = packed[2 * k];
        split[bins + k] = packed[2 * k + 1];
    }
}

void BlockConvolver::PackSpectrum(float* packed, const float* split, int bins) noexcept
{
    for (int k = 0; k < bins; ++k) {
        packed[2 * k] = split[k];
        packed[2 * k + 1] = split[bins + k];
    }
}

void BlockConvolver::SplitMultiplyAdd(float* acc, const float* x, const float* h, int bins) noexcept
{
    if (CpuFeatures::UseWide())
        SplitMultiplyAddWide(acc, x, h, bins);
    else
        SplitMultiplyAddBaseline(acc, x, h, bins);
}

namespace {

#if KG_HAVE_WIDE_TARGET
// Bins k .. k+7 of x times (hr, hi) into acc: re += xr hr - (xi hi),
// im += xi hr + (xr hi), the bracketed product rounded, the rest fused, as
// the packed form's fmaddsub does.
KG_WIDE_TARGET inline void AddSplitProductWide(float* acc, int bins, const float* x, int k, __m256 hr,
                                               __m256 hi) noexcept
{
    const __m256 xr = _mm256_loadu_ps(x + k);
    const __m256 xi = _mm256_loadu_ps(x + bins + k);
    // Both sums are read before either is written: the two halves lie a
    // multiple of 4 KiB apart, and a read after the other half's write would
    // wait for it as if the addresses were the same.
    const __m256 ar = _mm256_loadu_ps(acc + k);
    const __m256 ai = _mm256_loadu_ps(acc + bins + k);
    const __m256 re = _mm256_fmsub_ps(xr, hr, _mm256_mul_ps(xi, hi));
    const __m256 im = _mm256_fmadd_ps(xi, hr, _mm256_mul_ps(xr, hi));
    _mm256_storeu_ps(acc + k, _mm256_add_ps(ar, re));
    _mm256_storeu_ps(acc + bins + k, _mm256_add_ps(ai, im));
}
#endif

#if KG_HAVE_WIDE_TARGET
// The same product added to sums held in registers.
KG_WIDE_TARGET inline void AddSplitProductWide(__m256& re, __m256& im, const float* x, const float* h, int bins,
                                               int k) noexcept
{
    const __m256 xr = _mm256_loadu_ps(x + k), xi = _mm256_loadu_ps(x + bins + k);
    const __m256 hr = _mm256_loadu_ps(h + k), hi = _mm256_loadu_ps(h + bins + k);
    re = _mm256_add_ps(re, _mm256_fmsub_ps(xr, hr, _mm256_mul_ps(xi, hi)));
    im = _mm256_add_ps(im, _mm256_fmadd_ps(xi, hr, _mm256_mul_ps(xr, hi)));
}
#endif

// DC and Nyquist (the two parts of bin 0) and complex bins 1 to 7.
inline void SplitFirstBins(float* acc, const float* x, const float* h, int bins) noexcept
{
    float* accIm = acc + bins;
    const float* xIm = x + bins;
    const float* hIm = h + bins;
    acc[0] += x[0] * h[0];
    accIm[0] += xIm[0] * hIm[0];
    for (int k = 1; k < bins && k < 8; ++k) {
        acc[k] += x[k] * h[k] - xIm[k] * hIm[k];
        accIm[k] += xIm[k] * h[k] + x[k] * hIm[k];
    }
}

} // namespace

void BlockConvolver::SplitMultiplyAddPair(float* acc, float* accNext, const float* x, const float* xNext,
                                          const float* h, int bins) noexcept
{
    if (CpuFeatures::UseWide())
        SplitMultiplyAddPairWide(acc, accNext, x, xNext, h, bins);
    else
        SplitMultiplyAddPairBaseline(acc, accNext, x, xNext, h, bins);
}

KG_WIDE_TARGET void BlockConvolver::SplitMultiplyAddWide(float* acc, const float* x, const float* h, int bins) noexcept
{
#if KG_HAVE_WIDE_TARGET
    SplitFirstBins(acc, x, h, bins);
    const float* hIm = h + bins;
    for (int k = 8; k + 8 <= bins; k += 8)
        AddSplitProductWide(acc, bins, x, k, _mm256_loadu_ps(h + k), _mm256_loadu_ps(hIm + k));
#else
    SplitMultiplyAddBaseline(acc, x, h, bins);
#endif
}

void BlockConvolver::SplitMultiplyAddBaseline(float* acc, const float* x, const float* h, int bins) noexcept
{
    SplitFirstBins(acc, x, h, bins);
    float* accIm = acc + bins;
    const float* xIm = x + bins;
    const float* hIm = h + bins;
    for (int k = 8; k + 4 <= bins; k += 4) {
        const __m128 xr = _mm_loadu_ps(x + k);
        const __m128 xi = _mm_loadu_ps(xIm + k);
        const __m128 hr = _mm_loadu_ps(h + k);
        const __m128 hi = _mm_loadu_ps(hIm + k);
        const __m128 ar = _mm_loadu_ps(acc + k);
        const __m128 ai = _mm_loadu_ps(accIm + k);
        const __m128 re = _mm_sub_ps(_mm_mul_ps(xr, hr), _mm_mul_ps(xi, hi));
        const __m128 im = _mm_add_ps(_mm_mul_ps(xi, hr), _mm_mul_ps(xr, hi));
        _mm_storeu_ps(acc + k, _mm_add_ps(ar, re));
        _mm_storeu_ps(accIm + k, _mm_add_ps(ai, im));
    }
}

KG_WIDE_TARGET void BlockConvolver::SplitMultiplyAddPairWide(float* acc, float* accNext, const float* x,
                                                             const float* xNext, const float* h, int bins) noexcept
{
#if KG_HAVE_WIDE_TARGET
    // Two products of SplitMultiplyAddWide that share the response.
    SplitFirstBins(acc, x, h, bins);
    SplitFirstBins(accNext, xNext, h, bins);
    const float* hIm = h + bins;
    for (int k = 8; k + 8 <= bins; k += 8) {
        const __m256 hr = _mm256_loadu_ps(h + k);
        const __m256 hi = _mm256_loadu_ps(hIm + k);
        AddSplitProductWide(acc, bins, x, k, hr, hi);
        AddSplitProductWide(accNext, bins, xNext, k, hr, hi);
    }
#else
    SplitMultiplyAddPairBaseline(acc, accNext, x, xNext, h, bins);
#endif
}

void BlockConvolver::SplitMultiplyAddPairBaseline(float* acc, float* accNext, const float* x, const float* xNext,
                                                  const float* h, int bins) noexcept
{
    SplitMultiplyAddBaseline(acc, x, h, bins);
    SplitMultiplyAddBaseline(accNext, xNext, h, bins);
}

const float* const* BlockConvolver::HeadInputs() noexcept
{
    // Input j blocks back, for every head partition j.
    const size_t n2 = size_t(2 * N);
    int slot = headSlot;
    for (int j = 0; j < headCount; ++j) {
        headInputs[size_t(j)] = &headHistory[size_t(slot) * n2];
        slot = slot == 0 ? headCount - 1 : slot - 1;
    }
    return headInputs.data();
}

// The head's output spectrum: the products of the last headCount input
// spectra with the head partitions, the oldest first (partition
// headCount - 1 with the input headCount - 1 blocks back), each bin summed in
// registers from zero. Four stretches of eight bins at a time, so that their
// chains of additions overlap.
KG_WIDE_TARGET void BlockConvolver::SumHeadProductsWide() noexcept
{
#if KG_HAVE_WIDE_TARGET
    const int bins = N;
    const size_t n2 = size_t(2 * N);
    float* acc = headSum.data();
    const float* const* inputs = HeadInputs();
    auto response = [&](int j) { return &headSpectra[size_t(j) * n2]; };
    if (bins < 8) {
        std::fill(acc, acc + n2, 0.0f);
        for (int j = headCount - 1; j >= 0; --j)
            SplitFirstBins(acc, inputs[j], response(j), bins);
        return;
    }
    // Bin 0 goes through the vectors as if complex and is put right after:
    // its two parts are the real DC and Nyquist values.
    int k = 0;
    for (; k + 32 <= bins; k += 32) {
        __m256 re[4], im[4];
        for (int c = 0; c < 4; ++c)
            re[c] = im[c] = _mm256_setzero_ps();
        for (int j = headCount - 1; j >= 0; --j) {
            const float* x = inputs[j];
            const float* h = response(j);
            for (int c = 0; c < 4; ++c)
                AddSplitProductWide(re[c], im[c], x, h, bins, k + 8 * c);
        }
        for (int c = 0; c < 4; ++c) {
            _mm256_storeu_ps(acc + k + 8 * c, re[c]);
            _mm256_storeu_ps(acc + bins + k + 8 * c, im[c]);
        }
    }
    for (; k + 8 <= bins; k += 8) {
        __m256 re = _mm256_setzero_ps(), im = _mm256_setzero_ps();
        for (int j = headCount - 1; j >= 0; --j)
            AddSplitProductWide(re, im, inputs[j], response(j), bins, k);
        _mm256_storeu_ps(acc + k, re);
        _mm256_storeu_ps(acc + bins + k, im);
    }
    float dc = 0.0f, nyquist = 0.0f;
    for (int j = headCount - 1; j >= 0; --j) {
        dc += inputs[j][0] * response(j)[0];
        nyquist += inputs[j][bins] * response(j)[bins];
    }
    acc[0] = dc;
    acc[bins] = nyquist;
#else
    SumHeadProductsBaseline();
#endif
}

void BlockConvolver::SumHeadProductsBaseline() noexcept
{
    const int bins = N;
    const size_t n2 = size_t(2 * N);
    float* acc = headSum.data();
    std::fill(acc, acc + n2, 0.0f);
    const float* const* inputs = HeadInputs();
    auto input = [inputs](int j) { return inputs[j]; };
    auto response = [&](int j) { return &headSpectra[size_t(j) * n2]; };
    for (int j = headCount - 1; j >= 0; --j)
        SplitFirstBins(acc, input(j), response(j), bins);
    for (int k = 8; k + 4 <= bins; k += 4) {
        __m128 re = _mm_setzero_ps(), im = _mm_setzero_ps();
        for (int j = headCount - 1; j >= 0; --j) {
            const float* x = input(j);
            const float* h = response(j);
            const __m128 xr = _mm_loadu_ps(x + k), xi = _mm_loadu_ps(x + bins + k);
            const __m128 hr = _mm_loadu_ps(h + k), hi = _mm_loadu_ps(h + bins + k);
            re = _mm_add_ps(re, _mm_sub_ps(_mm_mul_ps(xr, hr), _mm_mul_ps(xi, hi)));
            im = _mm_add_ps(im, _mm_add_ps(_mm_mul_ps(xi, hr), _mm_mul_ps(xr, hi)));
        }
        _mm_storeu_ps(acc + k, re);
        _mm_storeu_ps(acc + bins + k, im);
    }
}

void BlockConvolver::StartTailPeriod() noexcept
{
    const int first = pairHigh ? pairSplit + 1 : 2;
    const int last = pairHigh ? tailCount - 1 : pairSplit;
    pairFirst = first;
    tailItems = (tailCount > 1 ? 1 : 0) + std::max(last - first + 1, 0);
}

void BlockConvolver::TailItems(int smallBlock) noexcept
{
    // The period's items, spread evenly over its small blocks: item 0 is
    // partition 1 for the output this period completes; item i > 0 is
    // partition pairFirst + i - 1 for that output and for the one after it,
    // whose input blocks are known already. The other half of that next
    // output's partitions pairs in the next period, so every partition meets
    // every output once, and each response spectrum read serves two outputs.
    const int size = 2 * L;
    const int from = smallBlock * tailItems / headCount;
    const int to = (smallBlock + 1) * tailItems / headCount;
    for (int i = from; i < to; ++i) {
        const int t = i == 0 ? 1 : pairFirst + i - 1;
        // Partition t meets the input block t - 1 large blocks older than the
        // newest for this period's output, t - 2 for the next.
        const float* x = &tailHistory[size_t((historyNewest - (t - 1) + tailCount) % tailCount) * size];
        const float* h = &tailSpectra[size_t(t) * size];
        if (i == 0) {
            SplitMultiplyAdd(tailAccumulator.data(), x, h, L);
        } else {
            const float* xNext = &tailHistory[size_t((historyNewest - (t - 2) + tailCount) % tailCount) * size];
            SplitMultiplyAddPair(tailAccumulator.data(), tailNext.data(), x, xNext, h, L);
        }
    }
}

void BlockConvolver::Process(const float* in, float* out, int count) noexcept
{
    if (count < 1)
        return;
    if (!planned) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    const float dry = dryGain.load(std::memory_order_relaxed);
    const float wet = wetGain.load(std::memory_order_relaxed);
    for (int i = 0; i < count;) {
        // A run of samples up to the end of the small block. The input is
        // kept before the output is written: they may share a buffer.
        const int run = std::min(count - i, N - pos);
        std::memcpy(&headInput[pos], in + i, size_t(run) * sizeof(float));
        WriteRun(out + i, run, dry, wet);
        i += run;
        pos += run;
        if (pos < N)
            continue;
        TransformSmallInput();
        FinishSmallBlock(nullptr);
    }
}

void BlockConvolver::ProcessPair(BlockConvolver& a, BlockConvolver& b, const float* in, float* outA, float* outB,
                                 int count) noexcept
{
    if (count < 1)
        return;
    if (!a.planned || !b.planned || a.N != b.N || a.pos != b.pos) {
        // Not in step: one after the other, the one that may overwrite the
        // input last.
        BlockConvolver& first = in == outA ? b : a;
        BlockConvolver& second = in == outA ? a : b;
        first.Process(in, in == outA ? outB : outA, count);
        second.Process(in, in == outA ? outA : outB, count);
        return;
    }
    const float dryA = a.dryGain.load(std::memory_order_relaxed), wetA = a.wetGain.load(std::memory_order_relaxed);
    const float dryB = b.dryGain.load(std::memory_order_relaxed), wetB = b.wetGain.load(std::memory_order_relaxed);
    const int n = a.N;
    for (int i = 0; i < count;) {
        const int run = std::min(count - i, n - a.pos);
        std::memcpy(&a.headInput[a.pos], in + i, size_t(run) * sizeof(float));
        std::memcpy(&b.headInput[b.pos], in + i, size_t(run) * sizeof(float));
        a.WriteRun(outA + i, run, dryA, wetA);
        b.WriteRun(outB + i, run, dryB, wetB);
        i += run;
        a.pos += run;
        b.pos += run;
        if (a.pos < n)
            continue;
        // The same input block has the same spectrum: transformed once. (A
        // reset of one side since the block began makes them differ.)
        a.TransformSmallInput();
        if (std::memcmp(a.headInput.data(), b.headInput.data(), size_t(n) * sizeof(float)) == 0)
            std::memcpy(&b.headHistory[size_t(b.headSlot) * 2 * n], &a.headHistory[size_t(a.headSlot) * 2 * n],
                        size_t(2 * n) * sizeof(float));
        else
            b.TransformSmallInput();
        a.FinishSmallBlock(nullptr);
        b.FinishSmallBlock(&a);
    }
}

void BlockConvolver::WriteRun(float* out, int run, float dry, float wet) const noexcept
{
    const float* d = &direct[pos];
    const float* h = &headOutput[pos];
    for (int k = 0; k < run; ++k)
        out[k] = d[k] * dry + h[k] * wet;
}

void BlockConvolver::TransformSmallInput() noexcept
{
    std::memcpy(smallBuf.data(), headInput.data(), size_t(N) * sizeof(float));
    std::fill(smallBuf.begin() + N, smallBuf.end(), 0.0f);
    smallFFT->Transform(smallBuf.data(), 1);
    SplitSpectrum(&headHistory[size_t(headSlot) * 2 * N], smallBuf.data(), N);
}

void BlockConvolver::FinishSmallBlock(const BlockConvolver* partner) noexcept
{
    const int l2 = 2 * L;
    std::memcpy(direct.data(), headInput.data(), size_t(N) * sizeof(float));
    if (CpuFeatures::UseWide())
        SumHeadProductsWide();
    else
        SumHeadProductsBaseline();
    PackSpectrum(smallBuf.data(), headSum.data(), N);
    smallFFT->Transform(smallBuf.data(), -1);
    const float* tail = &tailOutput[size_t(blockCount) * N];
    for (int k = 0; k < N; ++k) {
        headOutput[k] = smallBuf[k] * headScale + headOverlap[k] + tail[k];
        headOverlap[k] = smallBuf[N + k] * headScale;
    }

    std::memcpy(&tailInput[size_t(blockCount) * N], headInput.data(), size_t(N) * sizeof(float));
    ++blockCount;
    if (blockCount < headCount)
        TailItems(blockCount);
    if (blockCount == headCount) {
        blockCount = 0;
        // The completed large block joins the history as its spectrum;
        // with the first partition it completes the sum of the output
        // the other partitions gathered over the past two large blocks.
        historyNewest = (historyNewest + 1) % tailCount;
        float* newest = &tailHistory[size_t(historyNewest) * l2];
        if (partner != nullptr && partner->L == L && partner->blockCount == 0 &&
            std::memcmp(partner->tailInput.data(), tailInput.data(), size_t(L) * sizeof(float)) == 0) {
            // The partner has just transformed the same large block.
            std::memcpy(newest, &partner->tailHistory[size_t(partner->historyNewest) * l2], size_t(l2) * sizeof(float));
        } else {
            std::memcpy(largeBuf.data(), tailInput.data(), size_t(L) * sizeof(float));
            std::fill(largeBuf.begin() + L, largeBuf.end(), 0.0f);
            largeFFT->Transform(largeBuf.data(), 1);
            SplitSpectrum(newest, largeBuf.data(), L);
        }
        SplitMultiplyAdd(tailAccumulator.data(), newest, tailSpectra.data(), L);
        PackSpectrum(largeBuf.data(), tailAccumulator.data(), L);
        tailAccumulator.swap(tailNext);
        std::fill(tailNext.begin(), tailNext.end(), 0.0f);
        largeFFT->Transform(largeBuf.data(), -1);
        for (int k = 0; k < L; ++k) {
            tailOutput[k] = largeBuf[k] * tailScale + tailOverlap[k];
            tailOverlap[k] = largeBuf[L + k] * tailScale;
        }
        pairHigh = !pairHigh;
        StartTailPeriod();
        TailItems(0);
    }
    headSlot = (headSlot + 1) % headCount;
    pos = 0;
}

void BlockConvolver::Reset() noexcept
{
    if (!planned)
        return;
    for (AlignedVector<float>* v :
         {&headInput, &headOutput, &headOverlap, &direct, &tailInput, &tailOutput, &tailOverlap, &smallBuf, &largeBuf,
          &tailAccumulator, &tailNext, &headHistory, &tailHistory})
        std::fill(v->begin(), v->end(), 0.0f);
}
