// The effect group that the library core creates when the host opens
// libtoneplug.so.
#include "CZVNEffectGroupSpecific.h"
#include "LibraryEntry.h"

#include <new>

CEffectGroup* CreateEffectGroup()
{
    return new (std::nothrow) CZVNEffectGroupSpecific();
}
