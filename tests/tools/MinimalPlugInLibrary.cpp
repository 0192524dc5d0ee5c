// A plug-in library with the four entry points and only the routines a host
// needs to open it (the host callback and the type count): no instance
// routines, in particular no routine that closes an instance.
#include <cstdint>

#include "HostRecords.h"
#include "HostSelector.h"

namespace {

using Routine = void (*)();

// Declared with the type the host calls it through.
int32_t SetHostCallback(HostCallbackProc)
{
    return 0;
}

int32_t CountTypes(int16_t* count)
{
    *count = 0;
    return 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t NewPlugIn()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t WinPlugInOpen(int32_t)
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t WinPlugInClose()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t _PI_GetRoutineDescriptor(uint32_t selector, Routine* routine)
{
    *routine = nullptr;
    if (selector == SelectorNumber(HostSelector::SetHostCallback))
        *routine = reinterpret_cast<Routine>(&SetHostCallback);
    else if (selector == SelectorNumber(HostSelector::GetProcessTypeCount))
        *routine = reinterpret_cast<Routine>(&CountTypes);
    return *routine != nullptr ? 0 : -9007;
}
