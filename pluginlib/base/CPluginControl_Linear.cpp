/*
 * Adds to the continuous control a fixed step count and a straight-line mapping between its
 * minimum and maximum and the 32-bit control value.
 */
#include "CPluginControl_Linear.h"

#include "ControlValueMapping.h"

#include <cmath>

// A range of 0..1 with step 0.1 gives 11 steps; a NaN quotient (a zero step over an empty range)
// gives 1.
CPluginControl_Linear::CPluginControl_Linear(uint32_t id, const char* name, double minimum, double maximum, double step,
                                             double defaultValue, bool automatable,
                                             const ControlUnitPrefix* prefixFirst, const ControlUnitPrefix* prefixLast)
    : CPluginControl_Continuous(id, name, minimum, maximum, defaultValue, automatable, prefixFirst, prefixLast),
      stepCount(SaturateToInt32(std::trunc((maximum - minimum) / step + 1.0), 1))
{
    SetControlValue(CPluginControl_Linear::DefaultControlValue());
}

int32_t CPluginControl_Linear::DoubleToControlValue(double x) const
{
    return DoubleToControlValueLinear(x, Minimum(), Maximum());
}

double CPluginControl_Linear::ControlValueToDouble(int32_t v) const
{
    return ControlValueToDoubleLinear(v, Minimum(), Maximum());
}
