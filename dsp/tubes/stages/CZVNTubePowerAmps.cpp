/*
 * Wraps one phase-inverter clone and two push-pull clones copied from the stage library, and
 * renders the amplifier one sample or one block at a time. A type picks the push-pull slot and the
 * feedback network design. The setters only record a value and raise `networkDirty_`, and
 * `ComputeNetwork` redesigns from a key it compares bit for bit. Blocks take a shared-grid loop
 * when both stages allow it, and otherwise a per-sample loop. `WarmUpAndSaveData` settles every
 * type on silence, writes the stage files and then commits the settled states to the prototypes,
 * in that order.
 */
#include "CZVNTubePowerAmps.h"

#include "CpuFeatures.h"

#include "BilinearTransformPoly.h"
#include "CZVNDatCatalogue.h"
#include "CZVNTriodeInvertorSimulation.h"
#include "PushPullStage.h"
#include "TubeStageLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Products as the network's component values multiply out in double.
constexpr double kC1e14 = 9.999999999999998e-15;
constexpr double kC47e11 = 4.699999999999999e-11;
constexpr double kC0027 = 0.0026999999999999997;

// At 96000 Hz this is ten seconds of silence per type, and at 48000 Hz twenty. It is an exact
// multiple of the 512-sample chunks in `WarmUp` (1875 chunks).
constexpr int kWarmUpSamples = 960000;

} // namespace

CZVNTubePowerAmps::CZVNTubePowerAmps(TubeStageLibrary& library, std::string dataFolder)
    : catalogue_(std::make_unique<CZVNDatCatalogue>(dataFolder))
{
    // A stage missing from the library leaves its slot null. `ProcessSample` and `ProcessBlock`
    // then output zeros instead of rendering.
    if (const CZVNTriodeInvertorSimulation* inverter = library.GetInverterStage(32))
        inverters_[0] = std::make_unique<CZVNTriodeInvertorSimulation>(*inverter);
    if (const PushPullStage* stage = library.GetPushPullStage(37))
        pushPullStages_[0] = std::make_unique<PushPullStage>(*stage);
    if (const PushPullStage* stage = library.GetPushPullStage(38))
        pushPullStages_[1] = std::make_unique<PushPullStage>(*stage);
    // Slot 0 is the push-pull stage that `SelectType` picks for every type except 0.
    currentInverter_ = inverters_[0].get();
    currentPushPull_ = pushPullStages_[0].get();
}

CZVNTubePowerAmps::~CZVNTubePowerAmps() = default;

// Clears the feedback filter states and marks the network for redesign. It does not restore the
// stages themselves, which is what `SetType` without `keepStates` adds.
void CZVNTubePowerAmps::SelectType(int type) noexcept
{
    type_ = type;
    fbState1_ = fbState2_ = 0.0;
    feedback_ = 0.0;
    networkDirty_ = true;
    currentPushPull_ = (type == 0) ? pushPullStages_[1].get() : pushPullStages_[0].get();
}

// Selecting the type already in use does nothing, so its filter states survive.
void CZVNTubePowerAmps::SetType(int type, bool keepStates) noexcept
{
    if (type == type_)
        return;
    if (!keepStates) {
        if (currentInverter_ != nullptr)
            currentInverter_->RestoreStates();
        if (currentPushPull_ != nullptr)
            currentPushPull_->RestoreStates();
    }
    SelectType(type);
}

void CZVNTubePowerAmps::SetPresence(float presence) noexcept
{
    // Only the target is stored; the network design reads `presenceSmoothed_`.
    presenceTarget_ = presence;
    networkDirty_ = true;
}

void CZVNTubePowerAmps::SetLowFeedbackResistor(bool low) noexcept
{
    lowFeedbackResistor_ = low;
    networkDirty_ = true;
}

void CZVNTubePowerAmps::SetFeedbackEnabled(bool enabled) noexcept
{
    feedbackEnabled_ = enabled;
    networkDirty_ = true;
}

// Returns early for an unchanged rate, so the stage and filter states survive repeated calls.
// Otherwise every filter state and the smoother restart from zero at the new rate.
void CZVNTubePowerAmps::SetSampleRate(double rate)
{
    if (rate == sampleRate_)
        return;
    sampleRate_ = rate;
    fbState1_ = fbState2_ = 0.0;
    feedback_ = 0.0;
    outState1_ = outState2_ = 0.0;
    smootherState_ = 0.0f;
    ComputeOutputFilter();
    SetSmoothingTime(0.09f, static_cast<float>(rate));
    if (currentInverter_ != nullptr)
        currentInverter_->SetSampleRate(rate);
    for (int slot = 0; slot < 2; ++slot)
        if (pushPullStages_[slot] != nullptr)
            pushPullStages_[slot]->SetSampleRate(rate);
}

void CZVNTubePowerAmps::ComputeOutputFilter() noexcept
{
    const double analogNum[6] = {0.0, 0.0, 0.0, 0.0, 0.96, 0.0};
    const double analogDen[6] = {0.0, 0.0, 0.0, 0.0096, 682.96, 27280.0};
    double num[6];
    double den[6];
    BilinearTransformPoly(num, den, analogNum, analogDen, sampleRate_);
    const double b0 = num[0];
    // The numerator is normalised by b0, so the filter's scale, times 560, moves into the gain.
    outGain_ = 560.0 * b0;
    outB1_ = num[1] / b0;
    outB2_ = num[2] / b0;
    outA1_ = den[1];
    outA2_ = den[2];
}

void CZVNTubePowerAmps::ComputeNetwork() noexcept
{
    const NetworkKey key = {sampleRate_, presenceSmoothed_, type_, feedbackEnabled_ ? 1 : 0,
                            lowFeedbackResistor_ ? 1 : 0};
    // A bit-for-bit match skips the redesign, so the per-sample presence updates cost nothing
    // while the smoothed value holds still.
    if (networkKnown_ && std::memcmp(&key, &networkKey_, sizeof key) == 0)
        return; // the same design again
    networkKey_ = key;
    networkKnown_ = true;
    const double p = presenceSmoothed_;
    const double fs2 = 2.0 * sampleRate_;
    // The first-order networks around the 22 kOhm presence control: they
    // differ in one capacitor, the fixed terms it and the resistors add, and
    // the feedback's scale.
    auto firstOrderFeedback = [&](double capacitor, double capacitorTerm, double resistance, double gainDivisor) {
        // Presence 0.5 gives rp = 11000 Ω; presence 1 gives rp = 0, leaving only the fixed terms.
        const double rp = (1.0 - p) * 22000.0;
        const double d = (capacitor * rp + 0.00047 * rp + capacitorTerm) * fs2;
        const double n = 1.0 / (d + resistance);
        const double g = (0.00047 * rp * fs2 + 4700.0) * n;
        // First-order bilinear terms with fs2 = 2·fs. b1 is normalised by the numerator's leading
        // term g, which together with `gainDivisor` forms the gain.
        fbB1_ = (4700.0 - 0.00047 * rp * fs2) * n / g;
        fbA1_ = (resistance - d) * n;
        fbB2_ = fbA2_ = 0.0;
        fbGain_ = g / gainDivisor;
    };
    switch (type_) {
    case 0:
    case 1: {
        if (!feedbackEnabled_) {
            // With feedback off, every coefficient of the network is zero.
            fbGain_ = fbB1_ = fbB2_ = fbA1_ = fbA2_ = 0.0;
            break;
        }
        // With presence 0.5, rp is 12500 Ω here, and the flag swaps the 47 kΩ feedback resistor
        // for 23 kΩ.
        const double rp = (1.0 - p) * 25000.0;
        const double rf = lowFeedbackResistor_ ? 23000.0 : 47000.0;
        const double analogNum[6] = {0.0, 0.0, 0.0, kC47e11 * rp, 0.00047, 0.0};
        const double analogDen[6] = {
            0.0,
            0.0,
            0.0,
            kC1e14 * rf * 4700.0 + kC47e11 * rp + kC1e14 * rf * rp,
            1e-7 * rf + 0.00047 + 0.00047 + 1e-7 * rp,
            1.0,
        };
        double num[6];
        double den[6];
        BilinearTransformPoly(num, den, analogNum, analogDen, sampleRate_);
        const double b0 = num[0];
        fbB1_ = num[1] / b0;
        fbB2_ = num[2] / b0;
        fbA1_ = den[1];
        fbA2_ = den[2];
        fbGain_ = b0 / 40.0;
        break;
    }
    case 2:
        firstOrderFeedback(kC0027, 12.69, 31700.0, 48.0);
        break;
    case 3:
        // Types 3 and 6 use a plain scale with no filter terms.
        fbGain_ = 0.0022644927536231885;
        fbB1_ = fbB2_ = fbA1_ = fbA2_ = 0.0;
        break;
    case 4:
    case 5:
        firstOrderFeedback(0.01, 47.0, 104700.0, 20.0);
        break;
    case 6:
        fbGain_ = 0.001910569105691057;
        fbB1_ = fbB2_ = fbA1_ = fbA2_ = 0.0;
        break;
    // Other types keep whatever coefficients were designed before.
    default:
        break;
    }
}

double CZVNTubePowerAmps::GetNetworkCoefficient(int i) const noexcept
{
    // The index order (gain, b1, a1, b2, a2) differs from the field names' order.
    const double values[5] = {fbGain_, fbB1_, fbA1_, fbB2_, fbA2_};
    return (i >= 0 && i < 5) ? values[i] : 0.0;
}

const PushPullStage* CZVNTubePowerAmps::GetPushPullSlot(int slot) const noexcept
{
    return (slot >= 0 && slot < 7) ? pushPullStages_[slot].get() : nullptr;
}

double CZVNTubePowerAmps::ProcessSample(double x) noexcept
{
    if (currentInverter_ == nullptr || currentPushPull_ == nullptr)
        return 0.0;
    return Step<false>(x);
}

void CZVNTubePowerAmps::ProcessBlock(const double* in, double* out, int32_t n) noexcept
{
    if (currentInverter_ == nullptr || currentPushPull_ == nullptr) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = 0.0;
        return;
    }
    // Neither stage changes its tables while the block renders.
    if (CanProcessOnSharedGrids()) {
        if (CpuFeatures::UseWide())
            RenderSharedGridsWide(in, out, n);
        else
            RenderSharedGrids(in, out, n);
    } else {
        for (int32_t i = 0; i < n; ++i)
            out[i] = Step<false>(in[i]);
    }
}

void CZVNTubePowerAmps::RenderSharedGrids(const double* in, double* out, int32_t n) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = Step<true>(in[i]);
}

// The same loop as `RenderSharedGrids`, built for wider instructions; `WarmUp` avoids it so the
// written files match on every processor.
KG_WIDE_TARGET void CZVNTubePowerAmps::RenderSharedGridsWide(const double* in, double* out, int32_t n) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = Step<true>(in[i]);
}

void CZVNTubePowerAmps::WarmUp() noexcept
{
    // Silence through the baseline loops (never the wide ones: the data
    // files come out the same on every processor). The shared-grid loop
    // gives what sample-by-sample rendering gives, at less cost.
    constexpr int32_t kChunk = 512;
    const double silence[kChunk] = {};
    double out[kChunk];
    // Decided once, since no table changes during the warm-up.
    const bool sharedGrids = CanProcessOnSharedGrids();
    for (int32_t done = 0; done < kWarmUpSamples; done += kChunk) {
        const int32_t n = std::min(kChunk, kWarmUpSamples - done);
        if (sharedGrids) {
            RenderSharedGrids(silence, out, n);
        } else {
            for (int32_t i = 0; i < n; ++i)
                out[i] = ProcessSample(silence[i]);
        }
    }
}

bool CZVNTubePowerAmps::WarmUpAndSaveData()
{
    // Each type continues from the stage states the previous type left, because no `RestoreStates`
    // runs in between. The presence target is set directly, just as `SetPresence(0.5f)` would set
    // it.
    for (int type = 0; type < kTypeCount; ++type) {
        if (type != type_)
            SelectType(type);
        presenceTarget_ = 0.5f;
        networkDirty_ = true;
        WarmUp();
    }
    bool ok = currentInverter_ != nullptr && currentInverter_->WriteDataFile("");
    for (int slot = 0; slot < 2; ++slot)
        ok = pushPullStages_[slot] != nullptr && pushPullStages_[slot]->WriteDataFile("") && ok;
    // The prototypes start where the settled clones ended, exactly as a
    // later load of the files just written would start them.
    if (currentInverter_ != nullptr)
        currentInverter_->CommitStatesToPrototype();
    for (int slot = 0; slot < 2; ++slot)
        if (pushPullStages_[slot] != nullptr)
            pushPullStages_[slot]->CommitStatesToPrototype();
    return ok;
}
