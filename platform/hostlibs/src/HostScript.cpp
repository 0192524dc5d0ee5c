#include "hostlibs/HostScript.h"

#include "HostState.h"
#include "hostlibs/HostInput.h"

using kg::hostlibs::detail::GetState;
using kg::hostlibs::detail::Lower;
using Lock = std::lock_guard<std::mutex>;

namespace kg::hostlibs {

void HostScript::Reset()
{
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
    auto& s = GetState();
    Lock lock(s.mutex);
    s.gestalts[selector] = {status, answer};
}

void HostScript::RemoveGestalt(uint32_t selector)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.gestalts.erase(selector);
}

int HostScript::GestaltCalls(uint32_t selector)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    auto it = s.gestaltCalls.find(selector);
    return it == s.gestaltCalls.end() ? 0 : it->second;
}

void HostScript::SetAlive(bool alive)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.alive = alive;
}

void HostScript::SetReserveStatus(int16_t status)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.reserveStatus = status;
}

void HostScript::FailNewObjectAfter(int count)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.failObjectAfter = count;
}

std::vector<SdsName> HostScript::Names()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.names;
}

std::vector<SdsListenerCall> HostScript::ListenerCalls()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.listenerCalls;
}

std::vector<FicSDSToken> HostScript::DispatchedTokens()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.dispatched;
}

void HostScript::PostToken(FicObjectRef object, const FicSDSToken& token, intptr_t taskValue)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    if (object && s.objects.count(object))
        object->inbox.emplace_back(token, taskValue);
}

int HostScript::LiveObjects()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return int(s.objects.size());
}

int HostScript::TokensOut()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return int(s.tokensOut.size());
}

int HostScript::IdleCalls()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.idleCalls;
}

void HostScript::SetDirectMidiHighestNode(int32_t node)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.midiHighestNode = node;
}

void HostScript::SetDirectMidiLeavesNoClient(bool leaves)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.midiLeavesNoClient = leaves;
}

std::vector<int32_t> HostScript::DirectMidiNodesTried()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.midiNodesTried;
}

std::vector<ConnectionCall> HostScript::ConnectionCalls()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.connectionCalls;
}

void HostScript::SetConnectionStatus(const std::string& what, int16_t pin, int16_t status)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.connectionStatus[{what, pin}] = status;
}

void HostScript::SetManualTicks(uint32_t ticks)
{
    auto& s = GetState();
    s.ticks = ticks;
    s.ticks64 = ticks;
    s.manualTicks = true;
}

void HostScript::AdvanceTicks(uint32_t ticks)
{
    auto& s = GetState();
    s.ticks += ticks;
    s.ticks64 += ticks;
}

void HostScript::UseRealTicks()
{
    GetState().manualTicks = false;
}

void HostScript::FailNewHandleAfter(int count)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.failHandleAfter = count;
}

int HostScript::LiveHandles()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return int(s.handles.size());
}

void HostScript::SetPendingErrors(int16_t a, int16_t b)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.pendingA = a;
    s.pendingB = b;
}

std::vector<std::string> HostScript::DebuggerTexts()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.debuggerTexts;
}

int HostScript::HostEventCalls()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.hostEvents;
}

void HostScript::SetHostObjectsFail(bool fail)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.hostObjectsFail = fail;
}

void HostScript::SetHostStateSwitchFails(bool fail)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.switchFails = fail;
}

void HostScript::AddResource(const std::string& path, uint32_t type, int16_t id, const std::string& name,
                             const std::vector<uint8_t>& data)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.store[path].push_back({type, id, name, data});
}

void HostScript::SetResFileOpenFails(bool fail)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.resOpenFails = fail;
}

int HostScript::ResFileOpens()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.resOpens;
}

int HostScript::ResFileCloses()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.resCloses;
}

int HostScript::OpenResFiles()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return int(s.openFiles.size());
}

std::string HostScript::LastOpenedResFile()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.lastOpened;
}

std::vector<std::string> HostScript::RegisteredResourceFiles()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.registered;
}

void HostScript::AddModule(const std::string& name, bool preloaded)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    auto& m = s.modules[Lower(name)];
    if (!m)
        m = std::make_unique<HostModule>();
    m->name = name;
    m->exists = true;
    m->preloaded = preloaded;
    m->loads = 0;
    m->entries.clear();
}

void HostScript::AddModuleEntry(const std::string& module, const std::string& entry, void* address)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    auto it = s.modules.find(Lower(module));
    if (it != s.modules.end() && it->second->exists)
        it->second->entries[entry] = address;
}

void HostScript::RemoveModule(const std::string& name)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    auto it = s.modules.find(Lower(name));
    if (it != s.modules.end())
        it->second->exists = false;
}

int HostScript::ModuleLoads(const std::string& name)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    auto it = s.modules.find(Lower(name));
    return it == s.modules.end() ? 0 : it->second->loads;
}

void HostScript::SetInitSADriverStatus(int16_t status)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.initSADriverStatus = status;
}

void HostScript::SetDsiLists(DsiCardRecord* cards, DsiDspRecord* dsps, DsiClientRecord* clients)
{
    auto& s = GetState();
    Lock lock(s.mutex);
    s.cards = cards;
    s.dsps = dsps;
    s.clients = clients;
}

std::vector<DsiMessage> HostScript::DsiMessages()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.dsiMessages;
}

std::vector<std::string> HostScript::DsiTexts()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.dsiTexts;
}

void HostScript::SetLockServiceVersion(int32_t version)
{
    GetState().lockVersion = version;
}

std::vector<std::string> HostScript::LockNames()
{
    auto& s = GetState();
    Lock lock(s.mutex);
    return s.lockNames;
}

int HostScript::LiveLocks()
{
    return GetState().liveLocks.load();
}

int HostScript::LockDepth()
{
    return GetState().lockDepth.load();
}

} // namespace kg::hostlibs
