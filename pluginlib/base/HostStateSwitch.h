#pragma once
#include <cstdint>

/** Switches the host state to a value for the scope; throws CDAEError -7401
 *  when the host refuses. */
class HostStateSwitch {
public:
    explicit HostStateSwitch(int32_t value);
    HostStateSwitch(const HostStateSwitch&) = delete;
    HostStateSwitch& operator=(const HostStateSwitch&) = delete;
    ~HostStateSwitch();

private:
    int32_t value;
};
