// The engine drains its queues at the start of every audio block: with
// nothing queued the drain must not allocate. This file replaces the global
// allocation functions for the whole test program to count allocations made
// by the current thread.
#include "MessagingFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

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

TEST(DrainAllocation, EmptyDrainAllocatesNothing)
{
    kgtest::TwoSides sides;
    kgtest::RecordingModule module(sides.Engine(), "A", zvnevent::kEngineConnection);
    // Once used, the queues keep their storage.
    std::thread worker([&] {
        sides.Engine()->SendMessage(std::make_shared<CZVNEvent>("Engine Connection", "w", "A", "MIDIInterfaceEvent",
                                                                "MIDIStart"));
        sides.Engine()->PostParameter(ZVNParameterMessage("A", "w", "GUI Connection", 1, 1.0));
    });
    worker.join();
    sides.Engine()->ProcessQueues();
    ASSERT_EQ(1u, module.messages.size());
    ASSERT_EQ(1u, module.parameters.size());

    const long before = t_allocations;
    for (int block = 0; block < 100; ++block)
        sides.Engine()->ProcessQueues();
    EXPECT_EQ(before, t_allocations);
}

} // namespace
