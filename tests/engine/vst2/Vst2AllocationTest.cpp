// The wrapper's block and its parameter calls (MIDI records on the driver
// thread) allocate nothing once the plug-in runs. This file replaces the
// global allocation functions for the whole test program to count the
// allocations of the current thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "CZVNAudioBus.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNVST2PlugIn.h"
#include "FakeVst2Effect.h"
#include "Vst2TestBench.h"

namespace {
thread_local long t_allocations = 0;
}

void* operator new(std::size_t size)
{
    ++t_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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

    const long before = t_allocations;
    for (int block = 0; block < 100; ++block) {
        wrapper->Process(block % 2 == 0 ? mono : stereo, block % 2 == 0 ? mono : stereo);
        wrapper->SetParameter("MIDI", 0, 0.01 * block);
    }
    EXPECT_EQ(t_allocations, before);
    EXPECT_EQ(fake.blocks.load(), 100);
}

} // namespace
