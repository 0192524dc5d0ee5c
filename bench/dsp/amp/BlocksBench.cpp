#include "BlockConvolver.h"
#include "RealFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(gen);
    return x;
}

// One forward and one inverse transform, as the convolver uses them.
void BM_RealFFT(benchmark::State& state)
{
    const int n = int(state.range(0));
    RealFFT fft(n);
    std::vector<float> data = Noise(size_t(n), 1u);
    const float scale = 2.0f / float(n);
    for (auto _ : state) {
        fft.Transform(data.data(), 1);
        fft.Transform(data.data(), -1);
        for (float& v : data)
            v *= scale;
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_FFTW(benchmark::State& state)
{
    const int n = int(state.range(0));
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* spec = fftwf_alloc_complex(size_t(n / 2 + 1));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, in, spec, FFTW_MEASURE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spec, in, FFTW_MEASURE);
    const std::vector<float> x = Noise(size_t(n), 1u);
    std::copy(x.begin(), x.end(), in);
    const float scale = 1.0f / float(n);
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        for (int i = 0; i < n; ++i)
            in[i] *= scale;
        benchmark::DoNotOptimize(in);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(spec);
    fftwf_free(in);
}

BENCHMARK(BM_RealFFT)->RangeMultiplier(2)->Range(128, 4096);
BENCHMARK(BM_FFTW)->RangeMultiplier(2)->Range(128, 4096);

constexpr int kReverbLength = 132000;

std::vector<float> ReverbLikeResponse()
{
    std::vector<float> h = Noise(kReverbLength, 7u);
    for (int i = 0; i < kReverbLength; ++i)
        h[i] *= std::exp(-float(i) / 30000.0f);
    return h;
}

// The reverb: 132000 samples at 64-sample blocks; items are samples.
void BM_BlockConvolver(benchmark::State& state)
{
    const std::vector<float> h = ReverbLikeResponse();
    BlockConvolver conv(true);
    conv.LoadImpulse(h.data(), kReverbLength, 64);
    std::vector<float> x = Noise(64 * 1024, 3u);
    std::vector<float> y(64);
    size_t pos = 0;
    for (auto _ : state) {
        conv.Process(x.data() + pos, y.data(), 64);
        pos = (pos + 64) % x.size();
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_BlockConvolver);

// Plain (unpartitioned) overlap-add FFT convolution with the same response:
// one transform of 2^18 per block of 2^18 - 132000 + 1 samples, the cheapest
// FFT convolution of that length, at the price of a latency of one such
// block. Items are samples.
void BM_DirectFFTConvolution(benchmark::State& state)
{
    const std::vector<float> h = ReverbLikeResponse();
    const int m = 1 << 18;
    const int block = m - kReverbLength + 1;
    RealFFT fft(m);
    std::vector<float> hs(size_t(m), 0.0f);
    std::copy(h.begin(), h.end(), hs.begin());
    fft.Transform(hs.data(), 1);
    std::vector<float> x = Noise(size_t(block), 3u);
    std::vector<float> buf(static_cast<size_t>(m)), acc(static_cast<size_t>(m));
    std::vector<float> overlap(static_cast<size_t>(m), 0.0f);
    for (auto _ : state) {
        std::fill(buf.begin(), buf.end(), 0.0f);
        std::copy(x.begin(), x.end(), buf.begin());
        fft.Transform(buf.data(), 1);
        std::fill(acc.begin(), acc.end(), 0.0f);
        BlockConvolver::SpectrumMultiplyAdd(acc.data(), buf.data(), hs.data(), m);
        fft.Transform(acc.data(), -1);
        const float scale = 2.0f / float(m);
        for (int i = 0; i < m; ++i)
            overlap[i] = (i + block < m ? overlap[i + block] : 0.0f) + acc[i] * scale;
        benchmark::DoNotOptimize(overlap.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(BM_DirectFFTConvolution)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
