#include "CZVNTriodeInvertorSimulation.h"
#include "CZVNTubePowerAmps.h"
#include "PushPullStage.h"
#include "TempDir.h"
#include "TubeStageLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

TubeStageLibrary& Library()
{
    static TubeStageLibrary library(KG_BENCH_DAT_DIR);
    return library;
}

std::vector<double> TestSignal(int n, double rate)
{
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] =
            2.0 * std::sin(2.0 * M_PI * 220.0 * i / rate) + 0.5 * std::sin(2.0 * M_PI * 1330.0 * i / rate);
    return x;
}

// Every stage built from nothing, warmed up and written, on one core.
void BM_BuildFullDataSet(benchmark::State& state)
{
    for (auto _ : state) {
        kgtest::TempDir dir;
        TubeStageLibrary library(dir.folder());
        benchmark::DoNotOptimize(library.GetBuiltStages().size());
    }
}
BENCHMARK(BM_BuildFullDataSet)->Unit(benchmark::kSecond)->Iterations(1);

void BM_InverterSample(benchmark::State& state)
{
    CZVNTriodeInvertorSimulation stage(*Library().GetInverterStage(TubeStageLibrary::kInverterIndex));
    stage.SetSampleRate(176400.0);
    stage.SetPresence(0.5);
    const std::vector<double> x = TestSignal(4096, 176400.0);
    double o1 = 0.0, o2 = 0.0;
    for (auto _ : state) {
        for (double v : x) {
            stage.ProcessSample(v, o1, o2, 0.0);
            benchmark::DoNotOptimize(o1);
            benchmark::DoNotOptimize(o2);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_InverterSample);

void BM_PushPullSample(benchmark::State& state)
{
    PushPullStage stage(*Library().GetPushPullStage(TubeStageLibrary::kPushPullIndex1));
    stage.SetSampleRate(176400.0);
    const std::vector<double> x = TestSignal(4096, 176400.0);
    for (auto _ : state) {
        for (double v : x)
            benchmark::DoNotOptimize(stage.ProcessSample(20.0 * v, -20.0 * v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_PushPullSample);

void BM_PowerAmpSample(benchmark::State& state)
{
    CZVNTubePowerAmps amp(Library(), KG_BENCH_DAT_DIR);
    amp.SetSampleRate(176400.0);
    amp.SetType(static_cast<int>(state.range(0)), false);
    amp.SetPresence(0.5f);
    const std::vector<double> x = TestSignal(4096, 176400.0);
    for (auto _ : state) {
        for (double v : x)
            benchmark::DoNotOptimize(amp.ProcessSample(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_PowerAmpSample)->DenseRange(0, 6);

} // namespace

BENCHMARK_MAIN();
