#include "CZVNApplicationCfg.h"
#include "CZVNDictionary.h"

#include <benchmark/benchmark.h>

// The compact text of a defaulted application configuration: the largest
// configuration message the host sends at start-up.
static void BM_SerializeApplicationToString(benchmark::State& state)
{
    CZVNApplicationCfg app;
    app.SetDefaults();
    std::string text;
    for (auto _ : state) {
        app.GetDictionary()->SerializeToString(text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SerializeApplicationToString);

static void BM_DeserializeApplicationFromString(benchmark::State& state)
{
    CZVNApplicationCfg app;
    app.SetDefaults();
    std::string text;
    app.GetDictionary()->SerializeToString(text);
    CZVNApplicationCfg target;
    for (auto _ : state)
        benchmark::DoNotOptimize(target.GetDictionary()->DeserializeFromString(text));
}
BENCHMARK(BM_DeserializeApplicationFromString);

BENCHMARK_MAIN();
