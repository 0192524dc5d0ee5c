// The audio thread runs blocks and takes parameter records (as the engine
// broker delivers MIDI routes on the driver thread) while the main thread
// rebuilds the buses, changes channels, bypass and mains state and finally
// terminates the plug-in. Run under ThreadSanitizer by scripts/test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CZVNAudioBus.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "FakeVst2Effect.h"
#include "Vst2TestBench.h"

using kgtest::FakeEffects;
using kgtest::FakeEntry;

namespace {

TEST(Vst2Concurrency, MainThreadChangesNeverPullBuffersFromUnderABlock)
{
    kgtest::FakeVst2Effect& fake = FakeEffects()[0];
    fake.Reset(2, 2, 2);
    fake.record = false;
    kgtest::Vst2TestBench bench;
    auto wrapper = std::make_shared<CZVNVST2PlugIn>(nullptr, &FakeEntry<0>, bench.broker, "fx");
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*wrapper).Open("fx"), 0);
    ASSERT_EQ(wrapper->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64)), 0);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        CZVNAudioBus<float> bus(0, 48000.0);
        bus.Resize(2, 64, 64);
        int i = 0;
        while (!stop.load()) {
            wrapper->Process(bus, bus);
            wrapper->SetParameter("MIDI", 1, double(i % 128) / 127.0);
            ++i;
            blocks.fetch_add(1);
        }
    });
    auto configuration = std::make_shared<CZVNEffectModuleCfg>();
    for (int round = 0; round < 200 || (fake.blocks.load() < 200 && round < 1000000); ++round) {
        wrapper->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, round % 2 == 0 ? 32 : 64));
        wrapper->SetChannelSetup(round % 3 == 0 ? std::vector<int32_t>{0, -1} : std::vector<int32_t>{0, 1}, {0, 1});
        configuration->SetBypass(round % 5 == 0);
        wrapper->SetConfiguration(configuration);
        wrapper->Suspend();
        wrapper->Resume();
        wrapper->SetParameter(0, 0.5);
    }
    wrapper->Terminate();
    stop.store(true);
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(fake.blocks.load(), 0);
    EXPECT_EQ(wrapper->GetEffect(), nullptr);
}

} // namespace
