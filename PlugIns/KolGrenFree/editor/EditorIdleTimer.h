#pragma once
#include <cstdint>
#include <vector>

class PluginGUIEditor;

/**
 * The 100 ms timer of an open editor: redraws meters and drains pending
 * value changes even when the host sends no idle calls. It runs as a
 * window-less timer on the host's run loop, so its callback comes on the
 * host's main (user-interface) thread like the rest of the editor; the
 * library starts no thread.
 *
 * Window-less timers report only their id, so the running timers are kept
 * in one library-wide list in start order to find the editor of an id.
 * [main thread] for everything.
 */
class EditorIdleTimer {
public:
    EditorIdleTimer(uint32_t periodMs, PluginGUIEditor* owner);
    /** Stops the timer when it still runs, so no entry outlives it. */
    ~EditorIdleTimer();
    EditorIdleTimer(const EditorIdleTimer&) = delete;
    EditorIdleTimer& operator=(const EditorIdleTimer&) = delete;

    /** Starts the timer unless it runs; true when it runs afterwards (false
     *  when the host offers no run loop). */
    bool Start();
    /** Stops it; false when it was not running. */
    bool Stop();
    bool IsRunning() const { return id != 0; }
    uintptr_t GetId() const { return id; }
    uint32_t GetPeriod() const { return period; }

    /** The timer callback: runs the owner's idle of the first running timer
     *  with this id; an unknown id is ignored. */
    static void TimerProc(void* window, uint32_t message, uintptr_t id, uint32_t time);
    /** The running timers, in start order. */
    static const std::vector<EditorIdleTimer*>& RunningIdleTimers();

private:
    uint32_t period;
    PluginGUIEditor* owner;
    uintptr_t id = 0;
};
