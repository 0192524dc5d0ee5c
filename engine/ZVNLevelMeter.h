#pragma once
#include <cmath>
#include <cstdint>

/** A peak-following level meter of one bus channel: a one-pole smoother of
 *  the rectified signal whose coefficients do not depend on the sample rate
 *  (a constant input settles at about 1.0049 times its magnitude). The state
 *  carries over from block to block. [audio thread] */
struct ZVNLevelMeter {
    float inputCoefficient = 0.000759259273763746f;
    float feedback = float(std::exp(-0.0007558579156097825));
    float state = 0.0f;
    float lastValue = 0.0f;

    /** Runs the meter over `count` samples and answers its last value (the
     *  previous one when count is 0). */
    float Run(const float* samples, int32_t count) noexcept
    {
        double s = state;
        for (int32_t j = 0; j < count; ++j)
            s = float(double(inputCoefficient) * double(std::fabs(samples[j])) + double(feedback) * s);
        if (count > 0) {
            state = float(s);
            lastValue = state;
        }
        return lastValue;
    }
};
