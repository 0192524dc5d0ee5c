/*
 * Reads a port's window and vertical origin only when the pointer is non-null and carries the
 * signature a default-built OpaqueGrafPtr has; otherwise each accessor answers 0.
 */
#include "hostlibs/HostPort.h"

namespace digiext {

namespace {
bool IsPort(const OpaqueGrafPtr* port)
{
    return port != nullptr && port->signature == OpaqueGrafPtr{}.signature;
}
} // namespace

unsigned long GetPortWindow(const OpaqueGrafPtr* port)
{
    return IsPort(port) ? port->window : 0;
}

int16_t GetPortOriginVertical(const OpaqueGrafPtr* port)
{
    return IsPort(port) ? port->originVertical : 0;
}

} // namespace digiext
