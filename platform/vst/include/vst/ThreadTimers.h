#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace kg::vst {

/** Window-less periodic timers of the main thread: the stand-in for thread
 *  timers whose procedure the thread's message loop calls. A timer fires
 *  when the loop calls RunDue after its interval has passed; the loop (the
 *  application's event loop, a test, a command) calls RunDue regularly,
 *  at least as often as the shortest interval.
 *
 *  Threads: [main thread] for every call; no lock is taken. */
class ThreadTimers {
public:
    using Clock = std::chrono::steady_clock;
    /** Called with the id SetTimer answered. */
    using TimerProc = void (*)(uintptr_t id);

    /** Starts a timer; answers its fresh id (never 0), or 0 when the
     *  interval is 0 or the procedure is null. */
    static uintptr_t SetTimer(uint32_t intervalMs, TimerProc proc);
    /** Stops a timer; false when no timer has that id. */
    static bool KillTimer(uintptr_t id);
    /** Calls the procedure of every timer due at `now`, each at most once,
     *  and schedules its next call one interval on. A procedure may start
     *  and stop timers. Answers the number of calls made. */
    static int RunDue(Clock::time_point now = Clock::now());
    /** Time until the next timer is due (zero when one is due); empty
     *  without timers. */
    static std::optional<Clock::duration> TimeToNext(Clock::time_point now = Clock::now());
    /** Timers running. */
    static size_t Count();
};

} // namespace kg::vst
