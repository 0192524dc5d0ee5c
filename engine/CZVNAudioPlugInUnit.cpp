/*
 * Gives plug-in units their shared module answers: a parameter record sets the indexed parameter,
 * and a preferences update forwards the preferred knob mode.
 */
#include "CZVNAudioPlugInUnit.h"

#include "ZVNStoredPlugInValues.h"
#include "ZVNTypes.h"

int32_t CZVNAudioPlugInUnit::SetParameter(const std::string&, int32_t index, double value)
{
    return SetParameter(index, value);
}

void CZVNAudioPlugInUnit::OnModuleUpdate(const std::string& keyAddress)
{
    const int32_t knobMode = ZVNPreferredKnobMode(GetController(), keyAddress);
    if (knobMode != kZVNUnsetLong)
        SetKnobMode(knobMode);
}
