// Once a program is built, blocks allocate nothing: counts what the block
// thread allocates and releases.
#include "CZVNChainContentsCfg.h"
#include "ProgramFixture.h"
#include "ThreadAllocations.h"

#include <thread>

#include "CZVNChain.h"
#include "CZVNChains.h"

#include <atomic>
#include <chrono>

namespace {

// Reuses the program fixture, which loads a configuration and runs blocks on the calling thread.
class ProgramAllocation : public kgtest::ProgramFixture { };

TEST_F(ProgramAllocation, PreparedBlocksAllocateNothing)
{
    auto configuration = kgtest::PassThroughProgram(0.5f);
    // Puts a gain of 1.0 as the first unit of the third chain content.
    std::static_pointer_cast<CZVNChainContentCfg>(configuration->GetChainContents()->GetChainContent()[2])
        ->GetEffectModules()[0] = kgtest::Effect(kgtest::kTestGainName, {1.0});
    Load(configuration);
    FillInput(1.0f, 1.0f);

    long allocations = 0;
    // Five threads of 100 blocks each. Between batches the main thread drains the posted levels,
    // so the queues never fill.
    for (int batch = 0; batch < 5; ++batch) {
        std::thread audio([&] {
            const long before = kgtest::ThreadAllocations();
            for (int block = 0; block < 100; ++block)
                Block();
            // Counts are kept per thread, so only what the block thread allocated enters the sum.
            allocations += kgtest::ThreadAllocations() - before;
        });
        audio.join();
        broker->ProcessQueues(); // the main thread takes the posted levels
    }
    // After 500 blocks no allocation may remain, and input 1.0 must come out as 0.25 on output 0.
    EXPECT_EQ(0, allocations);
    EXPECT_FLOAT_EQ(0.25f, Out(0));
}

TEST_F(ProgramAllocation, BlocksNeitherAllocateNorReleaseWhileTheGraphIsRebuilt)
{
    auto configuration = kgtest::PassThroughProgram(0.5f);
    auto outputContent =
        std::static_pointer_cast<CZVNChainContentCfg>(configuration->GetChainContents()->GetChainContent()[2]);
    outputContent->GetEffectModules()[0] = kgtest::Effect(kgtest::kTestGainName, {1.0});
    Load(configuration);
    FillInput(1.0f, 1.0f);

    std::atomic<bool> stop{false};
    long allocations = 0;
    long releases = 0;
    long blocks = 0;
    // Blocks run on this thread while the main thread rebuilds the graph. The totals are written
    // before join and read after it.
    std::thread audio([&] {
        const long allocated = kgtest::ThreadAllocations();
        const long released = kgtest::ThreadReleases();
        while (!stop.load()) {
            // Stay within the level ring the main thread empties.
            if (broker->GetPendingCount() > CZVNHostController::kParameterRingSize / 2) {
                std::this_thread::yield();
                continue;
            }
            Block();
            ++blocks;
        }
        allocations = kgtest::ThreadAllocations() - allocated;
        releases = kgtest::ThreadReleases() - released;
    });
    auto chains = program->GetChains();
    auto group = configuration->GetChainConfigs()->GetChainConfig()[1];
    for (int round = 0; round < 100; ++round) {
        // Units replaced, buses rebuilt, a chain removed and brought back:
        // the old objects die here, on the main thread.
        std::static_pointer_cast<CZVNEffectModuleCfg>(outputContent->GetEffectModules()[0])
            ->SetName(round % 2 ? "Crosspoint 2 x 2" : kgtest::kTestGainName);
        for (const auto& [id, chain] : chains->GetChains())
            chain->OnDriverPropsChanged(kgtest::Properties(64));
        auto& map = configuration->GetChainConfigs()->GetChainConfig();
        // Odd rounds remove chain group 1 and even rounds restore it.
        if (round % 2)
            map.erase(1);
        else
            map[1] = group;
        program->SetConfiguration(configuration);
        broker->ProcessQueues();
        // The short pause lets blocks run against each rebuilt graph.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop.store(true);
    audio.join();
    broker->ProcessQueues();
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(0, allocations);
    EXPECT_EQ(0, releases);
}

} // namespace
