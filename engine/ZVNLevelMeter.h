#pragma once
#include <array>
#include <cmath>
#include <cstdint>

/** A peak-following level meter of one bus channel: a one-pole smoother of
 *  the rectified signal, state := input coefficient x |x| + feedback x
 *  state, whose coefficients do not depend on the sample rate (a constant
 *  input settles at about 1.0049 times its magnitude). The state carries
 *  over from block to block. [audio thread]
 *
 *  The recursion is evaluated eight samples at a time in double precision
 *  (state after eight samples = feedback^8 x state + input coefficient x
 *  the feedback-weighted sum of the eight), so that the serial dependency is
 *  one step per eight samples; the result differs from the sample-by-sample
 *  float recursion only by rounding. */
struct ZVNLevelMeter {
    float inputCoefficient = 0.000759259273763746f;
    float feedback = float(std::exp(-0.0007558579156097825));
    float state = 0.0f;
    float lastValue = 0.0f;

    /** Runs the meter over `count` samples and answers its last value (the
     *  previous one when count is 0). */
    float Run(const float* samples, int32_t count) noexcept
    {
        if (count <= 0)
            return lastValue;
        const double a = inputCoefficient;
        const double b = feedback;
        double p[9];
        p[0] = 1.0;
        for (int k = 1; k < 9; ++k)
            p[k] = p[k - 1] * b;
        double s = state;
        int32_t j = 0;
        for (; j + 8 <= count; j += 8) {
            const float* x = samples + j;
            const double sum =
                (p[7] * std::fabs(x[0]) + p[6] * std::fabs(x[1])) + (p[5] * std::fabs(x[2]) + p[4] * std::fabs(x[3])) +
                ((p[3] * std::fabs(x[4]) + p[2] * std::fabs(x[5])) + (p[1] * std::fabs(x[6]) + p[0] * std::fabs(x[7])));
            s = p[8] * s + a * sum;
        }
        for (; j < count; ++j)
            s = a * std::fabs(samples[j]) + b * s;
        state = float(s);
        lastValue = state;
        return lastValue;
    }
};
