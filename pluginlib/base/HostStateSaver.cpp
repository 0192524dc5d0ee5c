/*
 * Captures two host-state words on construction and hands them back on destruction.
 */
#include "HostStateSaver.h"

#include "hostlibs/DigiExt.h"

HostStateSaver::HostStateSaver()
{
    digiext::SaveHostState(&a, &b);
}

HostStateSaver::~HostStateSaver()
{
    digiext::RestoreHostState(a, b);
}
