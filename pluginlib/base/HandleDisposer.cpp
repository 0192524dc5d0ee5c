/*
 * Disposes of the block at scope end unless Release handed it over.
 */
#include "HandleDisposer.h"

HandleDisposer::~HandleDisposer()
{
    if (handle)
        digiext::DisposeHandle(handle);
}

digiext::Handle HandleDisposer::Release() noexcept
{
    digiext::Handle h = handle;
    handle = nullptr;
    return h;
}
