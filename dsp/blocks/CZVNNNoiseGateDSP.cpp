/*
 * Implements a stereo noise gate. A smoothed power detector follows the larger of the two channel
 * samples. Its level in dB goes through a static gain curve made of a floor, a 60-degree expander
 * line and two circular knees. The resulting gain is smoothed with an attack or release
 * coefficient and applied to both channels. ApplyParameters derives the coefficients and the curve
 * geometry from the parameters. Process calls ApplyPendingParameters at the start of each block
 * and keeps detector, gain and coefficient in members between blocks. In learn mode it tracks the
 * peak detector amplitude over three seconds of samples, then writes it as the new threshold.
 */
#include "CZVNNNoiseGateDSP.h"

#include "CZVNDSPParameter.h"
#include "PresetEntry.h"

#include <platform/FourCC.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Radius in dB used to place the knee centres; the knee circle itself has radius sin 60 deg times
// this, about 13.42.
constexpr float kKneeRadius = 15.5f;
constexpr double kPi = 3.14159265358979323846;

} // namespace

CZVNNNoiseGateDSP::CZVNNNoiseGateDSP(double sampleRate, uint32_t blockLength)
    : CZVNNNoiseGateParRelations(sampleRate, blockLength)
{
    SetTag(kg::FourCC("dvl3"));
    SetName("Dravel - Noise Gate");
    SetTypeText("Dravel");
    using P = CZVNDSPParameter;
    // The parameters are added in the order of the preset's value list below (threshold,
    // attenuation, attack, release, learn), and each preset value equals the parameter's default.
    AddParameter(kThresholdLevel,
                 std::make_unique<P>(this, "Threshold Level", "dB", -100.0, 0.0, 0.5, -50.0, P::kCurveLinear));
    AddParameter(kAttenuationLevel,
                 std::make_unique<P>(this, "Attenuation Level", "dB", -100.0, 0.0, 0.5, -90.0, P::kCurveLinear));
    AddParameter(kAttack, std::make_unique<P>(this, "Attack", "ms", 0.0, 200.0, 1.0, 5.0, P::kCurveLinear));
    AddParameter(kRelease, std::make_unique<P>(this, "Release", "ms", 1.0, 2000.0, 1.0, 185.0, P::kCurveLinear));
    AddParameter(kLearn, std::make_unique<P>(this, "Learn",
                                             std::vector<std::string>{"Measuring finished", "Measuring input level"},
                                             0.0, P::kCurveList));
    AddPreset(0,
              std::make_unique<PresetEntry>("Default", std::vector<float>{-50.0f, -90.0f, 5.0f, 185.0f, 0.0f}, true));
    LoadPreset("Default");
    // Must be set before ApplyParameters, which divides by it when the attack is 0. At 48 kHz that
    // gives c0 = 22000 / 48000 / 5 ≈ 0.0917, the same as a 0.5 ms attack.
    attackZeroDivisor = 5;
    learning.store(false, std::memory_order_release);
    learnCounter = 0;
    learnMaximum = 0.0f;
    learnFinished.store(false, std::memory_order_release);
    ApplyParameters(true);
}

CZVNNNoiseGateDSP::~CZVNNNoiseGateDSP() = default;

void CZVNNNoiseGateDSP::StartLearning() noexcept
{
    learning.store(true, std::memory_order_release);
}

void CZVNNNoiseGateDSP::ResetState() noexcept
{
    learnCounter = 0;
}

int32_t CZVNNNoiseGateDSP::ApplyParameters(bool reset) noexcept
{
    const float T = float(FindParameter(kThresholdLevel)->GetValue());
    float A = float(FindParameter(kAttenuationLevel)->GetValue());
    if (A > -0.5f)
        A = -0.5f; // keeps the curve geometry defined
    const float attack = float(FindParameter(kAttack)->GetValue());
    const float release = float(FindParameter(kRelease)->GetValue());
    detectorGain = 1.0f;

    if (reset) {
        gateClosed.store(false, std::memory_order_release);
        detector = 0.0f;
        previousTarget = 0.0f;
        gainState = 0.0f;
        ResetState();
        TakeApplyResetPending();
    }

    // 2200 / (rate x ms) makes the 10 %-90 % rise time equal the given time.
    const float rate = float(GetSampleRate());
    // Example at 48 kHz: a 5 ms attack gives c0 = 2200 / 48000 / 5 ≈ 0.00917, and a 185 ms release
    // gives a closing coefficient of about 0.000248.
    c0 = attack == 0.0f ? 22000.0f / rate / float(attackZeroDivisor) : 2200.0f / rate / attack;
    c1 = 1.0f - c0;
    openingCoefficient = c0;
    // k starts at the attack coefficient; Process overwrites it with the coefficient it last used,
    // so the next block resumes in that phase.
    k = c0;
    oneMinusK = 1.0f - k;
    closingCoefficient = 2200.0f / rate / release;

    // Static curve in dB: floor A, an expander line of slope tan 60 deg
    // through (T, 0), and circular knees of radius r where they meet.
    const float R = kKneeRadius;
    // X1 is where the line meets the floor: X1 = T + tan 30 deg x A, so the line runs from (X1, A)
    // to (T, 0). With T = -50 and A = -90, X1 ≈ -101.96 and the slope ≈ 1.732.
    const float X1 = T - float(std::tan(-kPi / 6.0)) * A;
    slope = -A / (T - X1);
    intercept = A - slope * X1;
    const float t = std::tan(float(-kPi / 3.0));
    const float cosv = 1.0f / std::sqrt(t * t + 1.0f);
    const float sinv = -t / std::sqrt(t * t + 1.0f);
    kneeRadius = float(std::sin(kPi / 3.0)) * R;
    // Each knee centre lies one kneeRadius above the floor or below 0 dB (sinv x R equals
    // kneeRadius), so each circle touches its flat end directly below or above its centre.
    lowerCentreX = X1 - cosv * R;
    lowerCentreY = A + sinv * R;
    upperCentreX = T + cosv * R;
    upperCentreY = -sinv * R;
    // d is the horizontal distance from a knee centre to where its circle touches the sloped line.
    // Here it is kneeRadius x sin 60 deg ≈ 11.6 dB, whatever T and A are.
    const float d = kneeRadius * (-A) / std::sqrt(A * A + (X1 - T) * (X1 - T));
    // limits[0..3] split CurveGain into floor, lower knee, line, upper knee and top; limits[0] and
    // limits[3] are the knee centres' x.
    limits[0] = X1 - cosv * R;
    limits[1] = lowerCentreX + d;
    limits[2] = upperCentreX - d;
    limits[3] = T + cosv * R;
    limits[4] = X1;
    floorGain = A;
    topGain = 0.0f;
    floorTarget = std::pow(10.0f, floorGain * 0.05f);
    topTarget = std::pow(10.0f, topGain * 0.05f);
    // Detector powers, not dB, just inside the flat ends. The 1e-4 margin keeps a shortcut sample
    // from landing outside the flat region by rounding. A top bound that does not fit a float
    // becomes infinity, so that shortcut is then never taken.
    const double below = std::pow(10.0, double(limits[0]) / 10.0) * (1.0 - 1e-4);
    const double above = std::pow(10.0, double(limits[3]) / 10.0) * (1.0 + 1e-4);
    floorBelow = std::isfinite(below) ? float(below) : 0.0f;
    topAbove = std::isfinite(above) && above < 3e38 ? float(above) : std::numeric_limits<float>::infinity();

    thresholdCopy = T;
    threshold = T;
    TakeApplyPending();
    return 0;
}

// Maps a level in dB of power to a gain in dB; the pieces join without a step because each knee
// touches its neighbours.
float CZVNNNoiseGateDSP::CurveGain(float L) const noexcept
{
    if (L < limits[0])
        return floorGain;
    if (L < limits[1]) {
        const float dx = L - lowerCentreX;
        return lowerCentreY - std::sqrt(kneeRadius * kneeRadius - dx * dx);
    }
    if (L < limits[2])
        return slope * L + intercept;
    if (L < limits[3]) {
        const float dx = L - upperCentreX;
        return std::sqrt(kneeRadius * kneeRadius - dx * dx) + upperCentreY;
    }
    return topGain;
}

void CZVNNNoiseGateDSP::LearnStep(float power) noexcept
{
    // learnCounter counts samples, so learning ends after 3 x sample rate calls, three seconds at
    // any rate.
    ++learnCounter;
    if (double(learnCounter) >= 3.0 * GetSampleRate()) {
        learnCounter = 0;
        learning.store(false, std::memory_order_release);
        // learnMaximum is the largest detector amplitude seen. Since the power is floored at 1e-7,
        // the learned threshold is at least -70 dB.
        FindParameter(kThresholdLevel)->SetValue(20.0 * std::log10(double(learnMaximum)));
        FindParameter(kLearn)->SetValue(0.0);
        NoteChangedParameter(kThresholdLevel);
        NoteChangedParameter(kLearn);
        learnFinished.store(true, std::memory_order_release);
        RaiseApplyPending();
        learnMaximum = 0.0f;
        return;
    }
    learnMaximum = std::max(learnMaximum, std::sqrt(power));
}

void CZVNNNoiseGateDSP::Process(float* in[2], float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept
{
    // The meters are zeroed and registered before the bypass return, so a bypassed block reports
    // its own peaks.
    inMeter[0] = inMeter[1] = 0.0f;
    outMeter[0] = outMeter[1] = 0.0f;
    SetMeters(inMeter, outMeter);

    if (IsBypassed()) {
        // exchange signals the change to open only when the gate was closed, once per bypass.
        if (gateClosed.exchange(false, std::memory_order_acq_rel))
            SetGateState(false);
        for (int32_t i = 0; i < frames; ++i) {
            const float l = in[0][i], r = in[1][i];
            inMeter[0] = std::max(inMeter[0], std::fabs(l));
            inMeter[1] = std::max(inMeter[1], std::fabs(r));
            out[0][i] = l;
            out[1][i] = r;
        }
        outMeter[0] = inMeter[0];
        outMeter[1] = inMeter[1];
        return;
    }

    ApplyPendingParameters();

    bool closedNow = gateClosed.load(std::memory_order_relaxed);
    // The state and the meters live in locals for the loop: as members or
    // behind the meter pointers, they would be read back from memory after
    // every store to the output.
    float det = detector, gain = gainState, coefficient = k, target = previousTarget;
    float inPeakL = inMeter[0], inPeakR = inMeter[1], outPeakL = outMeter[0], outPeakR = outMeter[1];
    for (int32_t i = 0; i < frames; ++i) {
        const float l = in[0][i], r = in[1][i];
        inPeakL = std::max(inPeakL, std::fabs(l));
        inPeakR = std::max(inPeakR, std::fabs(r));
        // The detector follows the larger of the two signed samples, squared. The 1e-7 floor keeps
        // log10 finite and bounds the level at -70 dB.
        const float x = l > r ? l : r;
        const float scaled = detectorGain * x;
        const float p = std::max(scaled * scaled, 1e-7f);
        // One-pole smoothing of power, always with the attack coefficients c0 and c1, whichever
        // way the gain moves.
        det = det * c1 + c0 * p;
        if (learning.load(std::memory_order_relaxed))
            LearnStep(p);
        // The threshold lies between the curve's flat ends, so there the gate
        // state is known too.
        const float magnitude = std::fabs(det);
        float g;
        bool closed;
        if (flatEndShortcut && magnitude < floorBelow) {
            g = floorTarget;
            closed = true;
        } else if (flatEndShortcut && magnitude > topAbove) {
            g = topTarget;
            closed = false;
        } else {
            const float level = 10.0f * std::log10(magnitude);
            g = std::pow(10.0f, CurveGain(level) * 0.05f);
            closed = threshold > level;
        }
        // Attack while the gain has to rise, release while it has to fall.
        // (Comparing the target with the previous target instead would take
        // the release coefficient as soon as the target stops moving, and the
        // gate would open at release speed.)
        const float diff = g - gain;
        if (diff > 0.0f)
            coefficient = openingCoefficient;
        // A rise smaller than 1e-9 also takes this branch, since this test follows the first. A
        // gain already at its target therefore keeps the release coefficient.
        if (diff < 1e-9f)
            coefficient = closingCoefficient;
        target = g;
        gain = (1.0f - coefficient) * gain + coefficient * g;
        // SetGateState is called only on a change; gateClosed carries the state across blocks and
        // to bypass.
        if (closed != closedNow) {
            closedNow = closed;
            gateClosed.store(closed, std::memory_order_release);
            SetGateState(closed);
        }
        const float ol = l * gain, orr = r * gain;
        out[0][i] = ol;
        out[1][i] = orr;
        outPeakL = std::max(outPeakL, std::fabs(ol));
        outPeakR = std::max(outPeakR, std::fabs(orr));
    }
    detector = det;
    gainState = gain;
    k = coefficient;
    oneMinusK = 1.0f - coefficient;
    previousTarget = target;
    inMeter[0] = inPeakL;
    inMeter[1] = inPeakR;
    outMeter[0] = outPeakL;
    outMeter[1] = outPeakR;
}
