#pragma once
#include <cstdint>

/** Saves two words of host state and restores them at the end of the scope. */
class HostStateSaver {
public:
    HostStateSaver();
    HostStateSaver(const HostStateSaver&) = delete;
    HostStateSaver& operator=(const HostStateSaver&) = delete;
    ~HostStateSaver();

private:
    int32_t a = 0;
    int32_t b = 0;
};
