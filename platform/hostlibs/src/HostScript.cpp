/*
 * Implements HostScript, through which callers set what the host-library functions will answer and
 * read back copies of what those functions recorded. Almost every member runs under the state
 * mutex via Locked. The tick and lock-service members read and write atomic fields directly
 * instead.
 */
#include "hostlibs/HostScript.h"

#include "HostState.h"
#include "hostlibs/HostInput.h"

using kg::hostlibs::detail::GetState;
using kg::hostlibs::detail::Locked;
using kg::hostlibs::detail::Lower;
using kg::hostlibs::detail::State;
using Lock = std::lock_guard<std::mutex>;

namespace kg::hostlibs {

void HostScript::Reset()
{
    // The state is reset under its own lock, and ClearInputScript and SetScreenRect(nullptr) are
    // called only after that lock is released.
    auto& s = GetState();
    {
        Lock lock(s.mutex);
        s.ResetLocked();
    }
    ClearInputScript();
    digiext::SetScreenRect(nullptr);
}

void HostScript::SetGestalt(uint32_t selector, int16_t status, intptr_t answer)
{
    // Replaces any earlier answer for the selector with this status and answer pair.
    Locked([&](State& s) { s.gestalts[selector] = {status, answer}; });
}

void HostScript::RemoveGestalt(uint32_t selector)
{
    Locked([&](State& s) { s.gestalts.erase(selector); });
}

int HostScript::GestaltCalls(uint32_t selector)
{
    // A selector with no recorded call gives 0.
    return Locked([&](State& s) {
        auto it = s.gestaltCalls.find(selector);
        return it == s.gestaltCalls.end() ? 0 : it->second;
    });
}

void HostScript::SetAlive(bool alive)
{
    Locked([&](State& s) { s.alive = alive; });
}

void HostScript::SetReserveStatus(int16_t status)
{
    Locked([&](State& s) { s.reserveStatus = status; });
}

void HostScript::FailNewObjectAfter(int count)
{
    Locked([&](State& s) { s.failObjectAfter = count; });
}

std::vector<SdsName> HostScript::Names()
{
    // Returns a copy taken under the lock, so the caller can read it while the host side keeps
    // appending.
    return Locked([&](State& s) { return s.names; });
}

std::vector<SdsListenerCall> HostScript::ListenerCalls()
{
    return Locked([&](State& s) { return s.listenerCalls; });
}

std::vector<FicSDSToken> HostScript::DispatchedTokens()
{
    return Locked([&](State& s) { return s.dispatched; });
}

void HostScript::PostToken(FicObjectRef object, const FicSDSToken& token, intptr_t taskValue)
{
    Locked([&](State& s) {
        // A token for a null object or one not in the live set is dropped silently; otherwise it
        // queues behind earlier tokens together with its task value.
        if (object && s.objects.count(object))
            object->inbox.emplace_back(token, taskValue);
    });
}

int HostScript::LiveObjects()
{
    return Locked([&](State& s) { return int(s.objects.size()); });
}

int HostScript::TokensOut()
{
    return Locked([&](State& s) { return int(s.tokensOut.size()); });
}

int HostScript::IdleCalls()
{
    return Locked([&](State& s) { return s.idleCalls; });
}

void HostScript::SetDirectMidiHighestNode(int32_t node)
{
    Locked([&](State& s) { s.midiHighestNode = node; });
}

void HostScript::SetDirectMidiLeavesNoClient(bool leaves)
{
    Locked([&](State& s) { s.midiLeavesNoClient = leaves; });
}

std::vector<int32_t> HostScript::DirectMidiNodesTried()
{
    return Locked([&](State& s) { return s.midiNodesTried; });
}

std::vector<ConnectionCall> HostScript::ConnectionCalls()
{
    return Locked([&](State& s) { return s.connectionCalls; });
}

void HostScript::SetConnectionStatus(const std::string& what, int16_t pin, int16_t status)
{
    Locked([&](State& s) { s.connectionStatus[{what, pin}] = status; });
}

void HostScript::SetManualTicks(uint32_t ticks)
{
    // Writes the atomic tick fields without taking the mutex, starting both counters at the same
    // value and raising manualTicks.
    auto& s = GetState();
    s.ticks = ticks;
    s.ticks64 = ticks;
    s.manualTicks = true;
}

void HostScript::AdvanceTicks(uint32_t ticks)
{
    auto& s = GetState();
    // Each counter advances atomically on its own, so a reader may see one moved before the other.
    // The 32-bit counter wraps (0xFFFFFFFF plus 2 gives 1), while the 64-bit one keeps counting.
    s.ticks += ticks;
    s.ticks64 += ticks;
}

void HostScript::UseRealTicks()
{
    // Only clears the flag; the counters keep their last values.
    GetState().manualTicks = false;
}

void HostScript::FailNewHandleAfter(int count)
{
    Locked([&](State& s) { s.failHandleAfter = count; });
}

int HostScript::LiveHandles()
{
    return Locked([&](State& s) { return int(s.handles.size()); });
}

void HostScript::SetPendingErrors(int16_t a, int16_t b)
{
    Locked([&](State& s) {
        s.pendingA = a;
        s.pendingB = b;
    });
}

std::vector<std::string> HostScript::DebuggerTexts()
{
    return Locked([&](State& s) { return s.debuggerTexts; });
}

int HostScript::HostEventCalls()
{
    return Locked([&](State& s) { return s.hostEvents; });
}

void HostScript::SetHostObjectsFail(bool fail)
{
    Locked([&](State& s) { s.hostObjectsFail = fail; });
}

void HostScript::SetHostStateSwitchFails(bool fail)
{
    Locked([&](State& s) { s.switchFails = fail; });
}

void HostScript::AddResource(const std::string& path, uint32_t type, int16_t id, const std::string& name,
                             const std::vector<uint8_t>& data)
{
    // Resources accumulate per path in the order added; adding the same type and id twice keeps
    // both entries.
    Locked([&](State& s) { s.store[path].push_back({type, id, name, data}); });
}

void HostScript::SetResFileOpenFails(bool fail)
{
    Locked([&](State& s) { s.resOpenFails = fail; });
}

int HostScript::ResFileOpens()
{
    return Locked([&](State& s) { return s.resOpens; });
}

int HostScript::ResFileCloses()
{
    return Locked([&](State& s) { return s.resCloses; });
}

int HostScript::OpenResFiles()
{
    return Locked([&](State& s) { return int(s.openFiles.size()); });
}

std::string HostScript::LastOpenedResFile()
{
    return Locked([&](State& s) { return s.lastOpened; });
}

std::vector<std::string> HostScript::RegisteredResourceFiles()
{
    return Locked([&](State& s) { return s.registered; });
}

void HostScript::AddModule(const std::string& name, bool preloaded)
{
    Locked([&](State& s) {
        // Keys are lower-cased so lookups match any case, while name keeps the spelling given.
        // Re-adding a module reuses its HostModule, so pointers handed out before become valid
        // again, with the load count and entry points cleared.
        auto& m = s.modules[Lower(name)];
        if (!m)
            m = std::make_unique<HostModule>();
        m->name = name;
        m->exists = true;
        m->preloaded = preloaded;
        m->loads = 0;
        m->entries.clear();
    });
}

void HostScript::AddModuleEntry(const std::string& module, const std::string& entry, void* address)
{
    Locked([&](State& s) {
        auto it = s.modules.find(Lower(module));
        // Entries for an unknown or removed module are ignored, so AddModule has to come first.
        if (it != s.modules.end() && it->second->exists)
            it->second->entries[entry] = address;
    });
}

void HostScript::RemoveModule(const std::string& name)
{
    Locked([&](State& s) {
        auto it = s.modules.find(Lower(name));
        // Only marks the module absent; its object, load count and entries stay, and ModuleLoads,
        // which does not check exists, still reports the loads.
        if (it != s.modules.end())
            it->second->exists = false;
    });
}

int HostScript::ModuleLoads(const std::string& name)
{
    return Locked([&](State& s) {
        auto it = s.modules.find(Lower(name));
        return it == s.modules.end() ? 0 : it->second->loads;
    });
}

void HostScript::SetInitSADriverStatus(int16_t status)
{
    Locked([&](State& s) { s.initSADriverStatus = status; });
}

void HostScript::SetDsiLists(DsiCardRecord* cards, DsiDspRecord* dsps, DsiClientRecord* clients)
{
    Locked([&](State& s) {
        // Only the pointers are stored; the lists stay owned by the caller.
        s.cards = cards;
        s.dsps = dsps;
        s.clients = clients;
    });
}

std::vector<DsiMessage> HostScript::DsiMessages()
{
    return Locked([&](State& s) { return s.dsiMessages; });
}

std::vector<std::string> HostScript::DsiTexts()
{
    return Locked([&](State& s) { return s.dsiTexts; });
}

void HostScript::SetLockServiceVersion(int32_t version)
{
    GetState().lockVersion = version;
}

std::vector<std::string> HostScript::LockNames()
{
    return Locked([&](State& s) { return s.lockNames; });
}

int HostScript::LiveLocks()
{
    // liveLocks and lockDepth are atomics read without the mutex, so the value can change right
    // after it is returned.
    return GetState().liveLocks.load();
}

int HostScript::LockDepth()
{
    return GetState().lockDepth.load();
}

} // namespace kg::hostlibs
