#pragma once
#include "CZVNNNoiseGateParRelations.h"

#include <atomic>
#include <cstdint>

/**
 * Stereo noise gate (a downward expander): a static gain curve with rounded
 * knees, separate attack and release smoothing of the gain, and a learn mode
 * that measures the input for three seconds and sets the threshold to the
 * peak level it saw.
 *
 * Parameters (ids): 6 "Threshold Level" dB, 7 "Attenuation Level" dB,
 * 8 "Attack" ms, 9 "Release" ms, 10 "Learn" (list). Tag 'dvl3'.
 *
 * Threads: parameters, `StartLearning` and `SetSampleRate` (followed by
 * `RaiseApplyResetPending`) from the main thread or between blocks; `Process`
 * on the audio thread, noexcept and allocation-free.
 */
class CZVNNNoiseGateDSP : public CZVNNNoiseGateParRelations {
public:
    /** Parameter ids. */
    enum : int32_t {
        kThresholdLevel = 6,
        kAttenuationLevel = 7,
        kAttack = 8,
        kRelease = 9,
        kLearn = 10,
    };

    /** Builds the parameters and the preset "Default", loads it and applies
     *  it with reset. */
    CZVNNNoiseGateDSP(double sampleRate, uint32_t blockLength);
    ~CZVNNNoiseGateDSP() override;

    /** [audio thread] Gates in[0..1] into out[0..1] (may be the same
     *  buffers); meters receive the peak magnitude of each channel. */
    void Process(float* in[2], float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept override;
    /** [audio thread] Reads the parameters again and rebuilds the curve and
     *  the smoothing coefficients; `reset` also clears the signal state.
     *  Returns 0. */
    int32_t ApplyParameters(bool reset) noexcept override;
    /** [audio thread] Restarts the learn counter. */
    void ResetState() noexcept override;

    /** [any thread] Starts a learn run of three seconds of input. */
    void StartLearning() noexcept;
    /** [main thread, between blocks] The rate used from the next reset. */
    void SetSampleRate(double rate) noexcept { SetSampleRateValue(rate); }

    /** [any thread] Whether the level is below the threshold (gate closed). */
    bool IsGateClosed() const noexcept { return gateClosed.load(std::memory_order_acquire); }
    /** [any thread] Whether a learn run is going on. */
    bool IsLearning() const noexcept { return learning.load(std::memory_order_acquire); }
    /** [main thread] Whether a learn run finished since the last call; clears it. */
    bool TakeLearnFinished() noexcept { return learnFinished.exchange(false, std::memory_order_acq_rel); }

    /** The static curve: gain in dB for an input level in dB, for the
     *  parameters last applied. */
    float CurveGain(float levelDb) const noexcept;
    /** Limits of the curve last applied (dB): 0..3 the starts of the lower
     *  knee, the expander line, the upper knee and the 0 dB segment; 4 the
     *  corner where the expander line meets the floor. */
    float CurveLimit(int index) const noexcept { return limits[index]; }

    /** For tests: with false every sample takes the logarithm of its level,
     *  also on the curve's flat ends, where the gain is known without it.
     *  Allowed at start; the output is the same bits either way. */
    void SetFlatEndShortcutAllowed(bool allowed) noexcept { flatEndShortcut = allowed; }

private:
    void LearnStep(float power) noexcept;

    // Level detector.
    float c0 = 0.0f, c1 = 1.0f, detector = 0.0f;
    // Gain smoother.
    float k = 0.0f, oneMinusK = 1.0f, gainState = 0.0f;
    float openingCoefficient = 0.0f, closingCoefficient = 0.0f, previousTarget = 0.0f;
    float thresholdCopy = 0.0f, threshold = 0.0f;
    int32_t attackZeroDivisor = 5;
    std::atomic<bool> gateClosed{false};
    // Static curve.
    float slope = 0.0f, intercept = 0.0f;
    float limits[5] = {};
    float lowerCentreX = 0.0f, lowerCentreY = 0.0f, upperCentreX = 0.0f, upperCentreY = 0.0f;
    float kneeRadius = 0.0f, floorGain = 0.0f, topGain = 0.0f;
    // The curve's flat ends by detector value: below floorBelow the level is
    // surely under limits[0], above topAbove surely over limits[3] (each a
    // margin of 1e-4 wide, far beyond the rounding of the level in dB), with
    // the gains the curve gives there.
    float floorBelow = 0.0f, topAbove = 0.0f, floorTarget = 0.0f, topTarget = 1.0f;
    bool flatEndShortcut = true;
    float detectorGain = 1.0f;
    // Learn mode.
    std::atomic<bool> learning{false};
    int32_t learnCounter = 0;
    float learnMaximum = 0.0f;
    std::atomic<bool> learnFinished{false};
};
