/*
 * Drives an editor's idle from a window-less timer. Start creates the timer and adds the object to
 * a shared list. The static callback finds the object whose id matches and calls its owner's idle.
 * Stop kills the timer and removes the entry.
 */
#include "EditorIdleTimer.h"

#include <algorithm>

#include "hostlibs/WinTimers.h"
#include "vstgui/PluginGUIEditor.h"

namespace {
std::vector<EditorIdleTimer*>& Running()
{
    static std::vector<EditorIdleTimer*> running;
    return running;
}
} // namespace

EditorIdleTimer::EditorIdleTimer(uint32_t periodMs, PluginGUIEditor* o) : period(periodMs), owner(o)
{
}

EditorIdleTimer::~EditorIdleTimer()
{
    Stop();
}

bool EditorIdleTimer::Start()
{
    if (id == 0) {
        // Only the id this call answers is stored, and TimerProc matches on it. On 0 the object
        // stays out of the list and Start answers false.
        id = SetTimer(nullptr, reinterpret_cast<uintptr_t>(this), period, &TimerProc);
        if (id != 0)
            Running().push_back(this);
    }
    return id != 0;
}

bool EditorIdleTimer::Stop()
{
    if (id == 0)
        return false;
    KillTimer(nullptr, id);
    std::erase(Running(), this);
    id = 0;
    return true;
}

void EditorIdleTimer::TimerProc(void*, uint32_t, uintptr_t timerId, uint32_t)
{
    for (EditorIdleTimer* t : Running()) {
        if (t->id == timerId) {
            if (t->owner)
                t->owner->idle();
            return;
        }
    }
}

const std::vector<EditorIdleTimer*>& EditorIdleTimer::RunningIdleTimers()
{
    return Running();
}
