/*
 * Keeps one table of periodic timers and their callbacks in a function-local static. SetTimer adds
 * a timer, KillTimer removes it, RunDue calls whatever is due and reschedules it, and TimeToNext
 * tells a loop how long it can wait. The table has no lock, so every call shares one unguarded
 * state. Ids count up from 1, so 0 can mean failure.
 */
#include "vst/ThreadTimers.h"

#include <algorithm>
#include <vector>

namespace kg::vst {

namespace {

struct Timer {
    uintptr_t id;
    ThreadTimers::Clock::duration interval;
    ThreadTimers::Clock::time_point due;
    ThreadTimers::TimerProc proc;
};

struct TimerTable {
    std::vector<Timer> timers;
    uintptr_t lastId = 0;
};

TimerTable& Table()
{
    static TimerTable table;
    return table;
}

} // namespace

uintptr_t ThreadTimers::SetTimer(uint32_t intervalMs, TimerProc proc)
{
    // A zero interval or a null callback is refused with 0, an id SetTimer never otherwise hands
    // out.
    if (intervalMs == 0 || proc == nullptr)
        return 0;
    TimerTable& table = Table();
    const uintptr_t id = ++table.lastId;
    const Clock::duration interval = std::chrono::milliseconds(intervalMs);
    table.timers.push_back({id, interval, Clock::now() + interval, proc});
    return id;
}

bool ThreadTimers::KillTimer(uintptr_t id)
{
    auto& timers = Table().timers;
    // A linear search; an unknown id, or one already killed, gives false.
    const auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    return true;
}

int ThreadTimers::RunDue(Clock::time_point now)
{
    // Collect first: procedures may start and stop timers while we call them.
    std::vector<std::pair<uintptr_t, TimerProc>> due;
    for (Timer& t : Table().timers) {
        if (t.due <= now) {
            due.emplace_back(t.id, t.proc);
            // Late timers run once and restart from now: with an interval of 10 ms, due at 100 and
            // now 135, the next due time is max(110, 135) = 135.
            t.due = std::max(t.due + t.interval, now);
        }
    }
    // A timer killed by an earlier callback in this pass is still called, because its id was
    // collected above.
    for (const auto& [id, proc] : due)
        proc(id);
    return int(due.size());
}

std::optional<ThreadTimers::Clock::duration> ThreadTimers::TimeToNext(Clock::time_point now)
{
    const auto& timers = Table().timers;
    if (timers.empty())
        return std::nullopt;
    Clock::time_point next = timers.front().due;
    for (const Timer& t : timers)
        next = std::min(next, t.due);
    // Overdue timers give zero rather than a negative wait.
    return next <= now ? Clock::duration::zero() : next - now;
}

size_t ThreadTimers::Count()
{
    return Table().timers.size();
}

} // namespace kg::vst
