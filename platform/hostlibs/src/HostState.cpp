/*
 * Builds the one process-wide State, restores its defaults and lower-cases module names.
 */
#include "HostState.h"

#include "platform/FourCC.h"

#include <cctype>

namespace kg::hostlibs::detail {

State::State()
{
    // The constructor finishes before any other thread can reach the object, so ResetLocked runs
    // here without the mutex.
    ResetLocked();
}

void State::ResetLocked()
{
    gestalts.clear();
    gestaltCalls.clear();
    // Two selectors answer by default: one with 1, the other with the address of the lock service
    // table.
    gestalts[kg::FourCC("hsds")] = {0, 1};
    gestalts[kg::FourCC("pisi")] = {0, reinterpret_cast<intptr_t>(LockServiceAddress())};

    alive = true;
    reserveStatus = 0;
    failObjectAfter = -1;
    names.clear();
    names.push_back({0, "", 1, false}); // the root name
    // Name id 1 is the root's, so new names start at 2.
    nextNameId = 2;
    listenerCalls.clear();
    dispatched.clear();
    idleCalls = 0;
    midiHighestNode = 1 << 30;
    midiLeavesNoClient = false;
    midiNodesTried.clear();
    connectionCalls.clear();
    connectionStatus.clear();

    failHandleAfter = -1;
    pendingA = pendingB = 0;
    debuggerTexts.clear();
    hostEvents = 0;
    hostObjectsFail = false;
    switchFails = false;

    store.clear();
    resOpenFails = false;
    resOpens = resCloses = 0;
    openFiles.clear();
    currentRes = 1;
    lastOpened.clear();
    registered.clear();

    // Modules are marked absent rather than erased, so HostModule pointers held by callers stay
    // valid. DAE.DLL alone is brought back, preloaded and under its lower-case key so Lower-based
    // lookups find it.
    for (auto& m : modules)
        m.second->exists = false;
    auto& dae = modules["dae.dll"];
    if (!dae)
        dae = std::make_unique<HostModule>();
    dae->name = "DAE.DLL";
    dae->exists = true;
    dae->preloaded = true;
    dae->entries.clear();

    initSADriverStatus = 0;
    cards = nullptr;
    dsps = nullptr;
    clients = nullptr;
    dsiMessages.clear();
    dsiTexts.clear();

    lockNames.clear();
    lockVersion = 2;

    manualTicks = false;
}

State& GetState()
{
    static State state;
    return state;
}

std::string Lower(const std::string& text)
{
    std::string out = text;
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace kg::hostlibs::detail
