// Once a program is built, blocks allocate nothing: this file replaces the
// global allocation functions for the whole test program and counts what
// the block thread allocates.
#include "CZVNChainContentsCfg.h"
#include "ProgramFixture.h"

#include <cstdlib>
#include <new>
#include <thread>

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

class ProgramAllocation : public kgtest::ProgramFixture {};

TEST_F(ProgramAllocation, PreparedBlocksAllocateNothing)
{
    auto configuration = kgtest::PassThroughProgram(0.5f);
    std::static_pointer_cast<CZVNChainContentCfg>(configuration->GetChainContents()->GetChainContent()[2])
        ->GetEffectModules()[0] = kgtest::Effect(kgtest::kTestGainName, {1.0});
    Load(configuration);
    FillInput(1.0f, 1.0f);

    long allocations = 0;
    for (int batch = 0; batch < 5; ++batch) {
        std::thread audio([&] {
            const long before = t_allocations;
            for (int block = 0; block < 100; ++block)
                Block();
            allocations += t_allocations - before;
        });
        audio.join();
        broker->ProcessQueues(); // the main thread takes the posted levels
    }
    EXPECT_EQ(0, allocations);
    EXPECT_FLOAT_EQ(0.25f, Out(0));
}

} // namespace
