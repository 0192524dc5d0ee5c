// The main thread reconfigures the graph while another thread runs blocks:
// levels, coefficients, units replaced, buses rebuilt, chains removed and
// added. Run under ThreadSanitizer by scripts/test.
#include "CZVNChain.h"
#include "CZVNChainContent.h"
#include "CZVNChainContents.h"
#include "CZVNChains.h"
#include "ProgramFixture.h"

#include <atomic>
#include <thread>

namespace {

class ProgramConcurrency : public kgtest::ProgramFixture { };

TEST_F(ProgramConcurrency, ConfigurationChangesWhileBlocksRun)
{
    // The output chain's content (index 2) gets a test gain of 1.0 as its first unit, so the loop
    // below can rename that unit and force a replacement on each round.
    auto configuration = kgtest::PassThroughProgram(0.5f);
    auto outputContent =
        std::static_pointer_cast<CZVNChainContentCfg>(configuration->GetChainContents()->GetChainContent()[2]);
    outputContent->GetEffectModules()[0] = kgtest::Effect(kgtest::kTestGainName, {1.0});
    Load(configuration);
    FillInput(1.0f, 1.0f);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    // Runs blocks back to back until stop is set, counting them so the main thread can wait for
    // enough overlap.
    std::thread audio([&] {
        while (!stop.load()) {
            Block();
            blocks.fetch_add(1);
        }
    });

    auto chains = program->GetChains();
    auto removed = configuration->GetChainConfigs()->GetChainConfig()[1];
    for (int round = 0; round < 200; ++round) {
        // Alternates output level entries 0 and 1 with values in steps of 0.1; round 13, for
        // example, sets entry 1 to 0.3.
        chains->GetChain(2)->SetParameter("", CZVNChain::kOutputLevels + round % 2, 0.1 * (round % 10));
        if (auto crossPoint = program->GetChainContents()->GetContent(0)->GetUnit(0))
            crossPoint->SetParameter(1 + round % 4, 0.01 * round);
        auto gain = std::static_pointer_cast<CZVNEffectModuleCfg>(outputContent->GetEffectModules()[0]);
        gain->SetName(round % 2 ? "Crosspoint 2 x 2" : kgtest::kTestGainName); // unit replaced
        // Every fifth round rebuilds all buses: round 0 gives 64 frames, round 5 gives 192, round
        // 10 gives 128.
        if (round % 5 == 0)
            for (const auto& [id, chain] : chains->GetChains())
                chain->OnDriverPropsChanged(kgtest::Properties(64 + 64 * (round % 3)));
        auto& map = configuration->GetChainConfigs()->GetChainConfig();
        // Rounds 3, 10, 17 and so on drop chain 1; every other round puts its saved configuration
        // back.
        if (round % 7 == 3)
            map.erase(1);
        else
            map[1] = removed;
        program->SetConfiguration(configuration);
        broker->ProcessQueues();
    }
    while (blocks.load() < 200)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    broker->ProcessQueues();
    // With the audio thread joined, collecting must reclaim everything the reconfigurations
    // retired.
    CZVNRenderEpoch::Instance().Collect();
    EXPECT_EQ(0u, CZVNRenderEpoch::Instance().GetRetiredCount());
}

} // namespace
