#pragma once
// The host's run loop on its main thread. The plug-in library starts no
// thread: its editor windows and timers are driven from here. The library
// asks the host for the loop through the host callback (request
// kHostRunLoopRequest) and registers file descriptors to watch and timers;
// the host pumps them between its other work.
#include <cstdint>
#include <functional>
#include <vector>

namespace kg::hostlibs {

/** Host request that hands over the run loop: the request block is the
 *  address of the library's `HostRunLoop*` place. */
inline constexpr int16_t kHostRunLoopRequest = 19;

/** What the library may ask of the host's run loop. Callbacks run on the
 *  host's main thread, never during a call of these methods. */
class HostRunLoop {
public:
    using Callback = void (*)(void* context);

    /** Calls `callback` whenever `fd` is readable. Answers an id (> 0), 0 on
     *  failure. */
    virtual int32_t AddWatch(int fd, Callback callback, void* context) = 0;
    virtual void RemoveWatch(int32_t id) = 0;
    /** Calls `callback` every `periodMs` milliseconds (at least 1). Answers
     *  an id (> 0), 0 on failure. */
    virtual int32_t AddTimer(uint32_t periodMs, Callback callback, void* context) = 0;
    virtual void RemoveTimer(int32_t id) = 0;
    /** Lets the host handle what is ready now, without waiting: the
     *  library's modal loops (a drag, an open pop-up menu) call it between
     *  polls so the host's windows are still served. Answers callbacks run.
     *  It may run the library's own watches and timers. */
    virtual int RunReady() = 0;

protected:
    ~HostRunLoop() = default;
};

/** [main thread] The run loop the host handed over (null: none; timers then
 *  cannot start and windows are read only when the host calls idle). */
HostRunLoop* GetHostRunLoop();
void SetHostRunLoop(HostRunLoop* loop);

/** The host's side: a poll(2) loop over watched descriptors and timers on a
 *  millisecond clock (monotonic unless replaced, so tests drive a fake
 *  clock). [main thread] for everything. */
class EventLoop final : public HostRunLoop {
public:
    using Clock = std::function<uint64_t()>;
    EventLoop();
    explicit EventLoop(Clock clock);

    int32_t AddWatch(int fd, Callback callback, void* context) override;
    void RemoveWatch(int32_t id) override;
    int32_t AddTimer(uint32_t periodMs, Callback callback, void* context) override;
    void RemoveTimer(int32_t id) override;
    int RunReady() override { return RunOnce(0); }

    /** Waits at most `maxWaitMs` (0: no wait) for a readable descriptor or
     *  the next timer, then runs what is ready. Answers callbacks run. */
    int RunOnce(int maxWaitMs);
    /** Runs the timers due at the clock's time (each at most once per call;
     *  one that fell behind continues a period after now). */
    int RunDueTimers();
    int TimerCount() const { return static_cast<int>(timers.size()); }
    int WatchCount() const { return static_cast<int>(watches.size()); }

private:
    struct Watch {
        int32_t id;
        int fd;
        Callback callback;
        void* context;
    };
    struct Timer {
        int32_t id;
        uint32_t period;
        uint64_t due;
        Callback callback;
        void* context;
    };
    Clock clock;
    std::vector<Watch> watches;
    std::vector<Timer> timers;
    int32_t nextId = 1;
};

} // namespace kg::hostlibs
