#pragma once
#include <cstdint>
#include <vector>

class CZVNVST2PlugIn;

/** The periodic editor-idle call of one VST 2 wrapper: while it runs, the
 *  main thread's timer loop (kg::vst::ThreadTimers) calls the owner's
 *  EditIdle every interval. A client is idle (id 0, not listed) or running
 *  (id set, in ZVNTimerClientList).
 *
 *  Threads: [main thread] for everything, timer calls included; no lock. */
class ZVNTimerClient {
public:
    ZVNTimerClient(CZVNVST2PlugIn* owner, int32_t intervalMs);
    /** Stops the timer. */
    ~ZVNTimerClient();
    ZVNTimerClient(const ZVNTimerClient&) = delete;
    ZVNTimerClient& operator=(const ZVNTimerClient&) = delete;

    /** Starts the timer when none runs and lists the client; true when a
     *  timer runs afterwards. A second Start while running does nothing. */
    bool Start();
    /** Stops a running timer and unlists the client; false when none ran. */
    bool Stop();

    bool IsRunning() const { return timerId_ != 0; }
    uintptr_t GetTimerId() const { return timerId_; }
    int32_t GetInterval() const { return intervalMs_; }
    CZVNVST2PlugIn* GetOwner() const { return owner_; }

private:
    int32_t intervalMs_;
    CZVNVST2PlugIn* owner_;
    uintptr_t timerId_ = 0;
};

/** The running clients in start order (process-wide). [main thread] */
std::vector<ZVNTimerClient*>& ZVNTimerClientList();

/** A timer fired: calls EditIdle of the owner of the first listed client
 *  holding that id; an id that no client holds (a call already due when its
 *  client stopped) is ignored. [main thread] */
void ZVNTimerProc(uintptr_t firedId);
