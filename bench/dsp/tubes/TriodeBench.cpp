// Cost per sample of the table-driven triode modes, and of building tables.
#include "CZVNDatCatalogue.h"
#include "CZVNTriodeSimulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 96000.0;

// Catalogue record used for each table mode (the library's stages where a
// mode has one).
int32_t CatalogueIndexOf(int32_t mode)
{
    switch (mode) {
    case 1:
        return 6;
    case 3:
        return 5;
    case 5:
        return 7;
    case 7:
        return 11;
    case 9:
        return 3;
    case 11:
        return 2;
    case 13:
        return 21;
    case 15:
        return 0;
    default:
        return 1; // 17
    }
}

DatFileEntry Entry(int32_t index)
{
    // a folder that does not exist: every stage builds, nothing is written
    return *CZVNDatCatalogue("/nonexistent-kg-bench/").FindEntry(index);
}

CZVNTriodeSimulation& Prototype(int32_t mode)
{
    static std::map<int32_t, std::unique_ptr<CZVNTriodeSimulation>> stages;
    auto& s = stages[mode];
    if (!s) {
        s = std::make_unique<CZVNTriodeSimulation>(mode, kRate);
        s->InitFromDataFile(kRate, Entry(CatalogueIndexOf(mode)));
    }
    return *s;
}

void BM_TableModePerSample(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    CZVNTriodeSimulation stage(&Prototype(mode));
    stage.SetSampleRate(2.0 * 44100.0);
    constexpr int32_t n = 512;
    std::vector<double> signal(n), in(n), out(n);
    for (int32_t i = 0; i < n; ++i)
        signal[i] = 2.0 * std::sin(2.0 * std::numbers::pi * 220.0 * i / 88200.0);
    for (auto _ : state) {
        in = signal;
        stage.ProcessBlock(in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TableModePerSample)->DenseRange(1, 17, 2);

void BM_BuildTablesOfMode(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    const DatFileEntry e = Entry(CatalogueIndexOf(mode));
    for (auto _ : state) {
        CZVNTriodeSimulation stage(mode, kRate);
        benchmark::DoNotOptimize(stage.InitFromDataFile(kRate, e));
    }
}
BENCHMARK(BM_BuildTablesOfMode)->DenseRange(1, 17, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The seven triode stages of the stage library (catalogue 0 to 6).
void BM_BuildLibraryTriodeStages(benchmark::State& state)
{
    static constexpr int32_t kModes[7] = {15, 17, 11, 9, 9, 3, 1};
    for (auto _ : state) {
        for (int32_t i = 0; i < 7; ++i) {
            CZVNTriodeSimulation stage(kModes[i], kRate);
            benchmark::DoNotOptimize(stage.InitFromDataFile(kRate, Entry(i)));
        }
    }
}
BENCHMARK(BM_BuildLibraryTriodeStages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
