#include "hostlibs/WinTimers.h"

#include <map>

#include "hostlibs/HostRunLoop.h"

namespace {

struct Running {
    int32_t loopId;
    TIMERPROC proc;
};

std::map<uintptr_t, Running>& Timers()
{
    static std::map<uintptr_t, Running> timers;
    return timers;
}

uintptr_t nextTimerId = 1;

void Fire(void* context)
{
    const auto id = reinterpret_cast<uintptr_t>(context);
    auto it = Timers().find(id);
    if (it != Timers().end())
        it->second.proc(nullptr, WM_TIMER, id, 0);
}

} // namespace

uintptr_t SetTimer(void* window, uintptr_t, uint32_t elapseMs, TIMERPROC proc)
{
    auto* loop = kg::hostlibs::GetHostRunLoop();
    if (window != nullptr || proc == nullptr || loop == nullptr)
        return 0;
    const uintptr_t id = nextTimerId++;
    const int32_t loopId = loop->AddTimer(elapseMs, &Fire, reinterpret_cast<void*>(id));
    if (loopId == 0)
        return 0;
    Timers()[id] = {loopId, proc};
    return id;
}

bool KillTimer(void*, uintptr_t id)
{
    auto it = Timers().find(id);
    if (it == Timers().end())
        return false;
    if (auto* loop = kg::hostlibs::GetHostRunLoop())
        loop->RemoveTimer(it->second.loopId);
    Timers().erase(it);
    return true;
}
