/*
 * Runs a VST 2 editor's periodic idle call on the main thread's timer loop. Start sets a timer and
 * lists the client in a process-wide list, and the timer callback finds the fired id in that list.
 * Stop kills the timer and removes the client from the list.
 */
#include "ZVNTimerClient.h"

#include <algorithm>

#include "CZVNVST2PlugIn.h"
#include "vst/ThreadTimers.h"

std::vector<ZVNTimerClient*>& ZVNTimerClientList()
{
    // A function-local static, so the list exists on first use whatever the order of static
    // initialisation.
    static std::vector<ZVNTimerClient*> list;
    return list;
}

ZVNTimerClient::ZVNTimerClient(CZVNVST2PlugIn* owner, int32_t intervalMs) : intervalMs_(intervalMs), owner_(owner)
{
}

ZVNTimerClient::~ZVNTimerClient()
{
    Stop();
}

bool ZVNTimerClient::Start()
{
    if (timerId_ != 0)
        return true;
    if (intervalMs_ <= 0)
        return false;
    // An id of 0 counts as no timer, so the client stays idle and unlisted and Start answers
    // false.
    timerId_ = kg::vst::ThreadTimers::SetTimer(uint32_t(intervalMs_), ZVNTimerProc);
    if (timerId_ != 0)
        ZVNTimerClientList().push_back(this);
    return timerId_ != 0;
}

bool ZVNTimerClient::Stop()
{
    if (timerId_ == 0)
        return false;
    kg::vst::ThreadTimers::KillTimer(timerId_);
    auto& list = ZVNTimerClientList();
    // Erase-remove takes out this client's entry, leaving the order of the other running clients
    // unchanged.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    timerId_ = 0;
    return true;
}

void ZVNTimerProc(uintptr_t firedId)
{
    // The timer answers its own id, so clients are found by it, never by address.
    for (ZVNTimerClient* client : ZVNTimerClientList()) {
        if (client->GetTimerId() == firedId) {
            // Returning after the first match means an id is handled once, even if two entries
            // held it.
            client->GetOwner()->EditIdle();
            return;
        }
    }
}
