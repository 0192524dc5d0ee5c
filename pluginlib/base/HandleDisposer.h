#pragma once
#include "hostlibs/DigiExt.h"

/** Owns a host block and disposes of it at the end of the scope. */
class HandleDisposer {
public:
    explicit HandleDisposer(digiext::Handle handle) noexcept : handle(handle) { }
    HandleDisposer(const HandleDisposer&) = delete;
    HandleDisposer& operator=(const HandleDisposer&) = delete;
    ~HandleDisposer();

    /** The block owned (null when none). */
    digiext::Handle Get() const noexcept { return handle; }
    /** Gives the block up without disposing of it. */
    digiext::Handle Release() noexcept;

private:
    digiext::Handle handle;
};
