/*
 * Switches the host state for one scope; a refused switch throws from the constructor, so no
 * destructor runs and nothing is switched back, while a granted one is undone on destruction.
 */
#include "HostStateSwitch.h"

#include "CDAEError.h"
#include "LibraryErrorCodes.h"
#include "hostlibs/DigiExt.h"

HostStateSwitch::HostStateSwitch(int32_t value) : value(value)
{
    if (!digiext::SwitchHostState(value))
        throw CDAEError(LibraryError::kOther);
}

HostStateSwitch::~HostStateSwitch()
{
    digiext::SwitchHostStateBack(value);
}
