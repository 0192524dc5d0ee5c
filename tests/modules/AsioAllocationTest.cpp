// Every audio block of the audio module (driver callback, copy, program,
// conversions) allocates nothing: counts the allocations of the driver's
// thread.
#include "AsioModuleFixture.h"
#include "ThreadAllocations.h"

#include <thread>

namespace kgtest {
namespace {

TEST_F(AsioModuleTest, AudioBlocksAllocateNothing)
{
    for (int32_t type : {int32_t(ASIOSTFloat32LSB), int32_t(ASIOSTInt24LSB), int32_t(ASIOSTInt32MSB)}) {
        SCOPED_TRACE(type);
        AsioNullDriverOptions options;
        options.sampleType = type;
        options.inputs = 2;
        options.outputs = 4;
        Install({{u"Null", options}});
        Make("Null");
        ASSERT_NE(MakeProgram(0.5), nullptr);
        ASSERT_EQ(module->StartDriver(), 0);
        AsioNullDriver* driver = Null();
        // Blocks come from a driver thread of their own at about the device's
        // pace, while the main thread drains the engine's queues, as live.
        std::atomic<long> allocations{-1};
        std::thread driverThread([&] {
            driver->Step();
            const long before = kgtest::ThreadAllocations();
            for (int block = 0; block < 100; ++block) {
                driver->Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            allocations = kgtest::ThreadAllocations() - before;
        });
        // The GUI side drains its queues too (every 50 ms in the application).
        PumpUntil(
            [&] {
                sides.gui->Idle();
                return allocations.load() >= 0;
            },
            std::chrono::milliseconds(5000));
        driverThread.join();
        EXPECT_EQ(allocations.load(), 0);
        // One audio module at a time: it owns the process-wide driver list.
        module->ExitDriver();
        site.module.store(nullptr);
        module.reset();
        site.program.reset();
        plugInHost.reset();
    }
}

} // namespace
} // namespace kgtest
