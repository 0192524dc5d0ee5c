// The host's lock service: recursive locks, counted for tests.
#include "hostlibs/HostLockService.h"

#include "HostState.h"

using kg::hostlibs::detail::GetState;

namespace {

struct HostLock {
    std::recursive_mutex mutex;
};

HostLock* LockOf(intptr_t lock)
{
    return reinterpret_cast<HostLock*>(lock);
}

int32_t Version(HostLockService*)
{
    return GetState().lockVersion.load();
}

intptr_t Create(HostLockService*)
{
    ++GetState().liveLocks;
    return reinterpret_cast<intptr_t>(new HostLock);
}

void Destroy(HostLockService*, intptr_t lock)
{
    if (!lock)
        return;
    --GetState().liveLocks;
    delete LockOf(lock);
}

void Enter(HostLockService*, intptr_t lock)
{
    if (!lock)
        return;
    LockOf(lock)->mutex.lock();
    ++GetState().lockDepth;
}

uint8_t TryEnter(HostLockService*, intptr_t lock)
{
    if (!lock || !LockOf(lock)->mutex.try_lock())
        return 0;
    ++GetState().lockDepth;
    return 1;
}

void Leave(HostLockService*, intptr_t lock)
{
    if (!lock)
        return;
    --GetState().lockDepth;
    LockOf(lock)->mutex.unlock();
}

intptr_t CreateNamed(HostLockService* self, const char* name)
{
    {
        auto& s = GetState();
        std::lock_guard<std::mutex> guard(s.mutex);
        s.lockNames.push_back(name ? name : "");
    }
    return Create(self);
}

HostLockService service = {Version, Create, Destroy, Enter, TryEnter, Leave, CreateNamed};

} // namespace

namespace kg::hostlibs::detail {

void* LockServiceAddress()
{
    return &service;
}

} // namespace kg::hostlibs::detail
