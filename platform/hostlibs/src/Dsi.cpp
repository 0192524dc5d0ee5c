// Stand-in of the DSP-card driver: no cards unless a test lists some.
#include "HostState.h"

using kg::hostlibs::detail::GetState;
using kg::hostlibs::detail::Locked;
using kg::hostlibs::detail::State;
using Lock = std::lock_guard<std::mutex>;

int16_t InitSADriver()
{
    return Locked([&](State& s) { return s.initSADriverStatus; });
}

DsiCardRecord* GetCardList(int32_t)
{
    return Locked([&](State& s) { return s.cards; });
}

DsiDspRecord* GetDSPList(int32_t)
{
    return Locked([&](State& s) { return s.dsps; });
}

DsiClientRecord* GetClientList(int32_t)
{
    return Locked([&](State& s) { return s.clients; });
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
    Locked([&](State& s) { s.dsiTexts.push_back(text ? text : ""); });
}
