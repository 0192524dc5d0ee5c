// The host's run loop on a fake clock, and the window-less timers on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "hostlibs/HostRunLoop.h"
#include "hostlibs/WinTimers.h"

using kg::hostlibs::EventLoop;

namespace {
uint64_t fakeNow = 0;
uint64_t FakeClock()
{
    return fakeNow;
}
void Count(void* n)
{
    ++*static_cast<int*>(n);
}
} // namespace

TEST(EventLoop, TimersFireOncePerPeriodOnTheFakeClock)
{
    fakeNow = 1000;
    EventLoop loop(&FakeClock);
    int ticks = 0;
    const int32_t id = loop.AddTimer(100, &Count, &ticks);
    ASSERT_NE(id, 0);
    fakeNow = 1099;
    EXPECT_EQ(loop.RunDueTimers(), 0);
    fakeNow = 1100;
    EXPECT_EQ(loop.RunDueTimers(), 1);
    fakeNow = 1250; // late: runs once and keeps its phase
    EXPECT_EQ(loop.RunDueTimers(), 1);
    fakeNow = 1299;
    EXPECT_EQ(loop.RunDueTimers(), 0);
    fakeNow = 1300;
    EXPECT_EQ(loop.RunDueTimers(), 1);
    fakeNow = 1750; // far behind: once, then a period after now
    EXPECT_EQ(loop.RunDueTimers(), 1);
    fakeNow = 1800;
    EXPECT_EQ(loop.RunDueTimers(), 0);
    loop.RemoveTimer(id);
    fakeNow = 5000;
    EXPECT_EQ(loop.RunDueTimers(), 0);
    EXPECT_EQ(ticks, 4);
}

TEST(EventLoop, ReadableDescriptorRunsItsWatch)
{
    EventLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int reads = 0;
    const int32_t id = loop.AddWatch(fds[0], &Count, &reads);
    EXPECT_EQ(loop.RunOnce(0), 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(loop.RunOnce(100), 1);
    EXPECT_EQ(reads, 1);
    loop.RemoveWatch(id);
    EXPECT_EQ(loop.WatchCount(), 0);
    EXPECT_EQ(loop.AddWatch(-1, &Count, &reads), 0);
    close(fds[0]);
    close(fds[1]);
}

namespace {
std::vector<uintptr_t> fired;
void Proc(void*, uint32_t message, uintptr_t id, uint32_t)
{
    EXPECT_EQ(message, WM_TIMER);
    fired.push_back(id);
}
} // namespace

TEST(WinTimers, RunOnTheHostLoopAndStopByTheirId)
{
    fired.clear();
    kg::hostlibs::SetHostRunLoop(nullptr);
    EXPECT_EQ(SetTimer(nullptr, 1, 100, &Proc), 0u); // no host loop: no timer
    fakeNow = 0;
    EventLoop loop(&FakeClock);
    kg::hostlibs::SetHostRunLoop(&loop);
    const uintptr_t a = SetTimer(nullptr, 1, 100, &Proc);
    const uintptr_t b = SetTimer(nullptr, 2, 100, &Proc);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, a);
    EXPECT_EQ(SetTimer(reinterpret_cast<void*>(1), 1, 100, &Proc), 0u); // window timers do not exist
    fakeNow = 100;
    loop.RunDueTimers();
    EXPECT_EQ(fired, (std::vector<uintptr_t>{a, b}));
    EXPECT_TRUE(KillTimer(nullptr, a));
    EXPECT_FALSE(KillTimer(nullptr, a));
    fakeNow = 200;
    loop.RunDueTimers();
    EXPECT_EQ(fired, (std::vector<uintptr_t>{a, b, b}));
    EXPECT_TRUE(KillTimer(nullptr, b));
    EXPECT_EQ(loop.TimerCount(), 0);
    kg::hostlibs::SetHostRunLoop(nullptr);
}
