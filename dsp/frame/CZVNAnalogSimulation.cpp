/*
 * Clears the force-update flag and derives the smoother's bilinear one-pole coefficients from a
 * smoothing time and a rate.
 */
#include "CZVNAnalogSimulation.h"

#include <cmath>
#include <numbers>

void CZVNAnalogSimulation::ControlHook()
{
    forceUpdate_ = false;
}

void CZVNAnalogSimulation::SetSmoothingTime(float time, float rate) noexcept
{
    const float k = 1.0f / std::tan(std::numbers::pi_v<float> / (time * rate));
    a0_ = 1.0f / (k + 1.0f);
    a1_ = 1.0f;
    b1_ = (1.0f - k) / (k + 1.0f);
}
