/*
 * Locks the block on construction and unlocks it on destruction.
 */
#include "HandleLock.h"

HandleLock::HandleLock(digiext::Handle handle) : handle(handle), data(digiext::LockHandle(handle))
{
}

HandleLock::~HandleLock()
{
    digiext::UnlockHandle(handle);
}
