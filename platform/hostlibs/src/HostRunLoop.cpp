/*
 * Keeps a process-wide current run loop pointer and implements EventLoop, which waits on watched
 * descriptors with poll and runs periodic timers. Watches and timers draw ids from the one nextId
 * counter, and a rejected request returns 0. RunOnce waits no longer than the nearest timer, calls
 * back each readable watch, then runs the due timers against an injectable clock.
 */
#include "hostlibs/HostRunLoop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace kg::hostlibs {

namespace {
HostRunLoop* current = nullptr;

uint64_t MonotonicMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

HostRunLoop* GetHostRunLoop()
{
    return current;
}

void SetHostRunLoop(HostRunLoop* loop)
{
    current = loop;
}

EventLoop::EventLoop() : EventLoop(&MonotonicMs)
{
}

EventLoop::EventLoop(Clock c) : clock(std::move(c))
{
}

int32_t EventLoop::AddWatch(int fd, Callback callback, void* context)
{
    if (fd < 0 || !callback)
        return 0;
    watches.push_back({nextId, fd, callback, context});
    return nextId++;
}

void EventLoop::RemoveWatch(int32_t id)
{
    std::erase_if(watches, [id](const Watch& w) { return w.id == id; });
}

int32_t EventLoop::AddTimer(uint32_t periodMs, Callback callback, void* context)
{
    if (!callback)
        return 0;
    // A zero period becomes 1 ms, so rescheduling always moves the due time past now.
    const uint32_t period = std::max<uint32_t>(periodMs, 1);
    timers.push_back({nextId, period, clock() + period, callback, context});
    return nextId++;
}

void EventLoop::RemoveTimer(int32_t id)
{
    std::erase_if(timers, [id](const Timer& t) { return t.id == id; });
}

int EventLoop::RunDueTimers()
{
    const uint64_t now = clock();
    // Collect first: a callback may add or remove timers.
    std::vector<int32_t> due;
    for (const Timer& t : timers)
        if (t.due <= now)
            due.push_back(t.id);
    int ran = 0;
    for (int32_t id : due) {
        auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it == timers.end())
            continue;
        // Stepping by the period keeps a steady cadence, but a loop more than a period behind
        // restarts from now. Example: period 10, due 100, now 135 gives 110, still past, so the
        // timer becomes due at 145 and the missed runs are not replayed.
        it->due += it->period;
        if (it->due <= now)
            it->due = now + it->period;
        const Callback cb = it->callback;
        void* ctx = it->context;
        cb(ctx);
        ++ran;
    }
    return ran;
}

int EventLoop::RunOnce(int maxWaitMs)
{
    const uint64_t now = clock();
    // A negative limit becomes 0, so poll never blocks without end, and each timer can only
    // shorten the wait. Limit 100 with a timer due in 30 gives 30, and an overdue timer gives 0.
    int wait = std::max(0, maxWaitMs);
    for (const Timer& t : timers)
        wait = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(wait), t.due > now ? t.due - now : 0));
    std::vector<pollfd> fds;
    for (const Watch& w : watches)
        fds.push_back({w.fd, POLLIN, 0});
    int ran = 0;
    const int ready = poll(fds.data(), fds.size(), wait);
    if (ready > 0) {
        std::vector<int32_t> readable;
        // fds was built from watches in order with nothing run in between, so index i still names
        // watches[i]; hang-ups and errors count as readable too, so the callback runs for them.
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readable.push_back(watches[i].id);
        for (int32_t id : readable) {
            auto it = std::find_if(watches.begin(), watches.end(), [id](const Watch& w) { return w.id == id; });
            if (it == watches.end())
                continue;
            const Callback cb = it->callback;
            void* ctx = it->context;
            cb(ctx);
            ++ran;
        }
    }
    return ran + RunDueTimers();
}

} // namespace kg::hostlibs
