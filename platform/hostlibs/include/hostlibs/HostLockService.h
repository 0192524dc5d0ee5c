#pragma once
#include <cstdint>

/** The host's lock service, the answer of the gestalt 'pisi': a table of
 *  functions that each take the service first. Version 1 offers `Create`,
 *  version 2 also `CreateNamed`. Locks are recursive; any thread. */
struct HostLockService {
    int32_t (*Version)(HostLockService* self);
    intptr_t (*Create)(HostLockService* self);
    void (*Destroy)(HostLockService* self, intptr_t lock);
    void (*Enter)(HostLockService* self, intptr_t lock);
    uint8_t (*TryEnter)(HostLockService* self, intptr_t lock);
    void (*Leave)(HostLockService* self, intptr_t lock);
    intptr_t (*CreateNamed)(HostLockService* self, const char* name);
};
