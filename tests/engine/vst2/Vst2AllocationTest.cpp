// The wrapper's block and its parameter calls (MIDI records on the driver
// thread) allocate nothing once the plug-in runs: counts the allocations of
// the calling thread.
#include <gtest/gtest.h>

#include "ThreadAllocations.h"
#include "CZVNAudioBus.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "FakeVst2Effect.h"
#include "Vst2TestBench.h"

namespace {

TEST(Vst2Allocation, BlocksAndParameterRecordsAllocateNothing)
{
    kgtest::FakeVst2Effect& fake = kgtest::FakeEffects()[0];
    fake.Reset(2, 2, 2);
    fake.record = false;
    kgtest::Vst2TestBench bench;
    auto wrapper = std::make_shared<CZVNVST2PlugIn>(nullptr, &kgtest::FakeEntry<0>, bench.broker, "fx");
    ASSERT_EQ(static_cast<IZVNAudioPlugIn&>(*wrapper).Open("fx"), 0);
    ASSERT_EQ(wrapper->SetAudioProperties(kgtest::Vst2TestBench::Properties(48000.0, 64)), 0);
    CZVNAudioBus<float> mono(0, 48000.0);
    mono.Resize(1, 64, 64);
    CZVNAudioBus<float> stereo(0, 48000.0);
    stereo.Resize(2, 64, 64);

    const long before = kgtest::ThreadAllocations();
    for (int block = 0; block < 100; ++block) {
        wrapper->Process(block % 2 == 0 ? mono : stereo, block % 2 == 0 ? mono : stereo);
        wrapper->SetParameter("MIDI", 0, 0.01 * block);
    }
    EXPECT_EQ(kgtest::ThreadAllocations(), before);
    EXPECT_EQ(fake.blocks.load(), 100);
}

} // namespace
