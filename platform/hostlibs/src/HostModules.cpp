/*
 * Resolves modules registered in the shared state by name, without regard to case, and counts
 * their loads, with every call running under the state lock through Locked. A removed module keeps
 * its HostModule object and only has exists cleared. Pointers handed out earlier therefore still
 * point at live memory, while FindLocked and IsKnown reject them.
 */
#include "hostlibs/HostModules.h"

#include "HostState.h"

using kg::hostlibs::detail::GetState;
using kg::hostlibs::detail::Locked;
using kg::hostlibs::detail::Lower;
using kg::hostlibs::detail::State;
using Lock = std::lock_guard<std::mutex>;

namespace {

HostModule* FindLocked(kg::hostlibs::detail::State& s, const char* name)
{
    if (!name)
        return nullptr;
    auto it = s.modules.find(Lower(name));
    return it != s.modules.end() && it->second->exists ? it->second.get() : nullptr;
}

// Scans the whole map because it is keyed by lower-cased name, not by pointer; a null or foreign
// pointer matches nothing and gives false.
bool IsKnown(kg::hostlibs::detail::State& s, HostModule* module)
{
    for (auto& m : s.modules)
        if (m.second.get() == module)
            return m.second->exists;
    return false;
}

} // namespace

HostModule* GetHostModuleHandle(const char* name)
{
    return Locked([&](State& s) {
        HostModule* m = FindLocked(s, name);
        // A module that exists but is neither preloaded nor loaded yields null.
        return m && (m->preloaded || m->loads > 0) ? m : nullptr;
    });
}

HostModule* LoadHostLibrary(const char* name)
{
    return Locked([&](State& s) {
        HostModule* m = FindLocked(s, name);
        if (m)
            ++m->loads;
        return m;
    });
}

void* GetHostProcAddress(HostModule* module, const char* name)
{
    return Locked([&](State& s) -> void* {
        if (!name || !IsKnown(s, module))
            return nullptr;
        auto it = module->entries.find(name);
        return it != module->entries.end() ? it->second : nullptr;
    });
}

void FreeHostLibrary(HostModule* module)
{
    Locked([&](State& s) {
        if (IsKnown(s, module) && module->loads > 0)
            --module->loads;
    });
}
