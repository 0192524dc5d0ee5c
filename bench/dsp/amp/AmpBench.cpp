// Seconds of audio the amplifier processes per second of CPU, on one core:
// 48000 Hz, mono in (left input), stereo out, 512-frame blocks, every factory
// preset at qualities 1, 2 and 4. The "x_realtime" counter is the figure.
// KG_AMP_BENCH_BASELINE=1 keeps the chain on its baseline x86-64 code (no
// AVX2 / fused multiply-add loops), as on a processor without them.
// KG_AMP_BENCH_TWO_LOOPS=1 renders the preamplifier and the power amplifier
// in loops of their own instead of one sample loop.
#include "AmpRig.h"
#include "CZVNKolGrenFreeParentDSP.h"
#include "CpuFeatures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

AmpRig::Folders BuildTreeFolders()
{
    const char* bin = std::getenv("KG_BINARY_DIR");
    if (bin == nullptr)
        return AmpRig::ConfiguredFolders();
    const std::string root = std::string(bin) + "/share/kolgren-free/";
    return {root + "DAT/", root + "IR/"};
}

/** One second of a repeating plucked chord at guitar level. */
std::vector<float> Signal()
{
    std::vector<float> x(static_cast<size_t>(kRate));
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i % 24000) / kRate;
        const double env = std::exp(-t * 3.0);
        x[i] = static_cast<float>(0.3 * env *
                                  (std::sin(2 * M_PI * 82.4 * t) + 0.6 * std::sin(2 * M_PI * 123.5 * t) +
                                   0.4 * std::sin(2 * M_PI * 164.8 * t)) /
                                  2.0);
    }
    return x;
}

void BM_Amp(benchmark::State& state)
{
    const char* baseline = std::getenv("KG_AMP_BENCH_BASELINE");
    CpuFeatures::SetWideAllowed(baseline == nullptr || std::string(baseline) != "1");
    const char* twoLoops = std::getenv("KG_AMP_BENCH_TWO_LOOPS");
    CZVNKolGrenFreeParentDSP::SetOneSampleLoopAllowed(twoLoops == nullptr || std::string(twoLoops) != "1");
    const char* preset = CZVNKolGrenFreeParentDSP::kFactoryPresetNames[state.range(0)];
    const int32_t quality = static_cast<int32_t>(state.range(1));
    state.SetLabel(std::string(preset) + ", quality " + std::to_string(quality));
    AmpRig rig(BuildTreeFolders());
    rig.LoadPreset(preset);
    rig.SetQuality(quality);
    rig.SetSampleRate(kRate);
    const std::vector<float> signal = Signal();
    std::vector<float> a(kBlock), b(kBlock), outL(kBlock), outR(kBlock);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    size_t pos = 0;
    auto block = [&]() {
        for (int32_t i = 0; i < kBlock; ++i)
            a[i] = b[i] = signal[(pos + i) % signal.size()];
        pos = (pos + kBlock) % signal.size();
        rig.Process(in, out, kBlock);
    };
    for (int k = 0; k < 50; ++k) // settle: first loads, smoothers
        block();
    int64_t frames = 0;
    for (auto _ : state) {
        block();
        benchmark::DoNotOptimize(outL.data());
        frames += kBlock;
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
}

void Args(benchmark::internal::Benchmark* b)
{
    for (int preset = 0; preset < 5; ++preset)
        for (int quality : {1, 2, 4})
            b->Args({preset, quality});
}

BENCHMARK(BM_Amp)->Apply(Args)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// What the chain's input guard costs per block: both channels of one
// 512-frame block, sanitised as `Process` does before anything else.
void BM_InputGuard(benchmark::State& state)
{
    const std::vector<float> signal = Signal();
    std::vector<float> a(signal.begin(), signal.begin() + kBlock), b(a);
    for (auto _ : state) {
        CZVNKolGrenFreeParentDSP::SanitizeInput(a.data(), kBlock);
        CZVNKolGrenFreeParentDSP::SanitizeInput(b.data(), kBlock);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InputGuard)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
