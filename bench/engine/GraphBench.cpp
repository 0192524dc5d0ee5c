// Engine overhead per 64-frame stereo block around a pass-through program:
// input chain -> cross point -> group chain -> cross point -> output chain,
// with metering and level records posted every block.
#include "CZVNProgram.h"
#include "GraphFakes.h"

#include <benchmark/benchmark.h>

namespace {

void PassThroughBlock(benchmark::State& state)
{
    auto broker = std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController);
    kgtest::FakeAudioModule audio(broker);
    kgtest::StandInPlugInHost host(broker);
    auto configuration = kgtest::PassThroughProgram();
    auto program = std::make_shared<CZVNProgram>(broker);
    program->Configure(configuration);
    program->SetConfiguration(configuration);
    CZVNAudioBus<float> input(0, 48000.0), output(1, 48000.0);
    input.Resize(2, 64, 64);
    output.Resize(2, 64, 64);
    for (int32_t j = 0; j < 64; ++j)
        input.GetBuffer(0)->GetSamples()[j] = input.GetBuffer(1)->GetSamples()[j] = 0.5f * float(j % 7);

    int64_t blocks = 0;
    for (auto _ : state) {
        program->Process(input, output);
        benchmark::DoNotOptimize(output.GetBuffer(0)->GetSamples()[63]);
        if (++blocks % 128 == 0) {
            // The main thread takes the posted levels, as the GUI's idle tick does.
            state.PauseTiming();
            broker->ProcessQueues();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(blocks);
}
BENCHMARK(PassThroughBlock);

} // namespace

BENCHMARK_MAIN();
