#pragma once

/** Base of the circuit simulations: a force-update flag and the
 *  coefficients of a one-pole parameter smoother.
 *
 *  Threads: owned by one algorithm; every method runs on the thread that
 *  runs that algorithm (the audio thread once processing has started). */
class CZVNAnalogSimulation {
public:
    CZVNAnalogSimulation() = default;
    virtual ~CZVNAnalogSimulation() = default;

    /** Per-sample control hook; this base only clears the force-update flag. */
    virtual void ControlHook();

    /** Bilinear one-pole low-pass with its corner at 1 / time Hz:
     *  k = 1 / tan(pi / (time x rate)) in single precision;
     *  a0 = 1 / (k + 1), a1 = 1, b1 = (1 - k) / (k + 1). */
    void SetSmoothingTime(float time, float rate) noexcept;

    /** One smoother step toward `target` with state `state`:
     *  u = a0 target, y = state + u, state = a1 u - b1 y; returns y. */
    float SmoothStep(float target, float& state) const noexcept
    {
        const float u = a0_ * target;
        const float y = state + u;
        state = a1_ * u - b1_ * y;
        return y;
    }

    bool IsForceUpdate() const noexcept { return forceUpdate_; }
    void SetForceUpdate(bool on) noexcept { forceUpdate_ = on; }
    float GetSmootherA0() const noexcept { return a0_; }
    float GetSmootherA1() const noexcept { return a1_; }
    float GetSmootherB1() const noexcept { return b1_; }

private:
    bool forceUpdate_ = false;
    float a0_ = 1.0f;
    float a1_ = 1.0f;
    float b1_ = 0.0f;
};
