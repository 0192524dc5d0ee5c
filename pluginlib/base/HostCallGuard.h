#pragma once
#include <cstdint>

/** Scoped guard around a host call. It records whether the lock word given
 *  is non-zero; it takes no lock on this platform. Any thread. */
class HostCallGuard {
public:
    HostCallGuard(intptr_t lockWord, bool flag) noexcept : active(lockWord != 0), flag(flag) { }
    HostCallGuard(const HostCallGuard&) = delete;
    HostCallGuard& operator=(const HostCallGuard&) = delete;
    ~HostCallGuard() = default;

    /** Whether the lock word was non-zero. */
    bool IsActive() const noexcept { return active; }
    /** The flag given. */
    bool Flag() const noexcept { return flag; }

private:
    bool active;
    bool flag;
};
