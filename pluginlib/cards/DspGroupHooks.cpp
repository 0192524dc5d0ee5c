/*
 * Holds one copy of the installed hooks; all four start null.
 */
#include "DspGroupHooks.h"

namespace {
DspGroupHooks installed;
}

void SetDspGroupHooks(const DspGroupHooks& hooks)
{
    installed = hooks;
}

const DspGroupHooks& GetDspGroupHooks()
{
    return installed;
}
