// Stand-in of the DSP-card driver: no cards unless a test lists some.
#include "HostState.h"

using kg::hostlibs::detail::GetState;
using Lock = std::lock_guard<std::mutex>;

int16_t InitSADriver()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.initSADriverStatus;
}

DsiCardRecord* GetCardList(int32_t)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.cards;
}

DsiDspRecord* GetDSPList(int32_t)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.dsps;
}

DsiClientRecord* GetClientList(int32_t)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.clients;
}

int16_t DsiSendMsg(DsiMessage* message)
{
    if (!message)
        return -1;
    auto& s = GetState();
    Lock lock(s.mutex);
    s.dsiMessages.push_back(*message);
    return 0;
}

void DsiPrintf(const char* text)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.dsiTexts.push_back(text ? text : "");
}
