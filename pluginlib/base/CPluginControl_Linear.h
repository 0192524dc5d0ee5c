#pragma once
#include "CPluginControl_Continuous.h"

/** A continuous control with a linear mapping and a step count. */
class CPluginControl_Linear : public virtual CPluginControl_Continuous {
public:
    /** Step count = truncate((maximum - minimum) / step + 1). Starts at its
     *  default. */
    CPluginControl_Linear(uint32_t id, const char* name, double minimum, double maximum, double step,
                          double defaultValue, bool automatable, const ControlUnitPrefix* prefixFirst = nullptr,
                          const ControlUnitPrefix* prefixLast = nullptr);

    int32_t StepCount() const override { return stepCount; }
    int32_t DoubleToControlValue(double x) const override;
    double ControlValueToDouble(int32_t v) const override;

private:
    int32_t stepCount;
};
