#pragma once
#include "hostlibs/DigiExt.h"

/** Locks a host block for the scope and gives its data address. */
class HandleLock {
public:
    explicit HandleLock(digiext::Handle handle);
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
    ~HandleLock();

    /** The locked data (null for a null block). */
    char* Data() const noexcept { return data; }

private:
    digiext::Handle handle;
    char* data;
};
