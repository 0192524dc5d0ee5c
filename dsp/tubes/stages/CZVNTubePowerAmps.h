#pragma once
#include "CZVNAnalogSimulation.h"
#include "CZVNTriodeInvertorSimulation.h"
#include "PushPullStage.h"

#include <cmath>

#include <cstdint>
#include <memory>
#include <string>

class CZVNDatCatalogue;
class TubeStageLibrary;

/** Power section of the amplifier: a triode phase inverter drives a
 *  push-pull pentode stage; the result passes an output-transformer
 *  band-pass, and a per-type feedback network with a presence control feeds
 *  the output back to the inverter's input. Seven types, 0 to 6.
 *
 *  Works on clones of the stage library's prototypes (it owns the clones,
 *  the library owns the prototypes and must outlive this object).
 *
 *  Threads: single-threaded. Construction, `SetSampleRate` and
 *  `WarmUpAndSaveData` belong to the owner's set-up thread; `SetType`,
 *  `SetPresence` and `ProcessSample` run on the audio thread between
 *  samples. `ProcessSample` is noexcept and allocates nothing. */
class CZVNTubePowerAmps : public CZVNAnalogSimulation {
public:
    /** Number of power-amp types. */
    static constexpr int32_t kTypeCount = 7;

    /** Clones the library's phase inverter (entry 32) and push-pull stages
     *  (entries 37 and 38); builds its own catalogue on `dataFolder`. */
    CZVNTubePowerAmps(TubeStageLibrary& library, std::string dataFolder);
    ~CZVNTubePowerAmps() override;
    CZVNTubePowerAmps(const CZVNTubePowerAmps&) = delete;
    CZVNTubePowerAmps& operator=(const CZVNTubePowerAmps&) = delete;

    /** Selects type 0..6 (type 0 uses the second push-pull stage, all others
     *  the first). Nothing happens for the current type. Unless `keepStates`,
     *  the stages used so far first return to their operating points. */
    void SetType(int type, bool keepStates) noexcept;

    /** Presence 0..1; glides there inside `ProcessSample`. */
    void SetPresence(float presence) noexcept;

    /** Network of types 0 and 1: 23 kOhm (true) or 47 kOhm (false). */
    void SetLowFeedbackResistor(bool low) noexcept;
    /** Types 0 and 1: false switches the feedback off. */
    void SetFeedbackEnabled(bool enabled) noexcept;
    /** Forgets that the network was marked for a new look since the last
     *  sample (the presence glide still updates it): for a caller that sets
     *  again, sample after sample, what it set before this block's first
     *  sample, and wants what a block would give. [audio thread] */
    void DropNetworkMark() noexcept { networkDirty_ = false; }

    /** New rate (the oversampled rate): clears the filter states and passes
     *  the rate to the stages. Nothing happens for the stored rate. */
    void SetSampleRate(double rate);

    /** One sample in, one out. [audio thread] */
    double ProcessSample(double x) noexcept;

    /** `n` samples: out[i] = ProcessSample(in[i]), with the stages' table
     *  layout checked once for the block. `in` may equal `out`. [audio
     *  thread] */
    void ProcessBlock(const double* in, double* out, int32_t n) noexcept;

    /** Whether both stages' tables share their grids, so that the halves
     *  below may render; it holds while no table changes. [audio thread] */
    bool CanProcessOnSharedGrids() const noexcept
    {
        return currentInverter_ != nullptr && currentPushPull_ != nullptr && currentInverter_->TablesShareOneGrid() &&
               currentPushPull_->TablesShareGrids();
    }
    /** `ProcessSample` in two halves while `CanProcessOnSharedGrids` holds,
     *  each voltage placed once for the curves that read it: the phase
     *  inverter's, giving the two drives, then the push-pull stage's and the
     *  filters', giving the sample; the same operations in the same order.
     *  Always inlined, so that a caller's sample loop can run them beside
     *  its own stages, with other work between the halves. [audio thread] */
    struct Drives {
        double d1, d2;
    };
    [[gnu::always_inline]] Drives InverterOnSharedGrids(double x) noexcept
    {
        UpdateNetworkIfMarked();
        Drives d{0.0, 0.0};
        currentInverter_->ProcessSampleOnOneGrid(0.35 * x, d.d1, d.d2, feedback_);
        return d;
    }
    [[gnu::always_inline]] double PushPullOnSharedGrids(const Drives& d) noexcept
    {
        return Filters(currentPushPull_->ProcessSampleOnSharedGrids(d.d1, d.d2));
    }

    /** Settles every stage at its operating point under silence for each
     *  type, then writes the files of the inverter and of both push-pull
     *  stages and hands the settled states to their prototypes. True when
     *  all three files were written. */
    bool WarmUpAndSaveData();

    int GetType() const noexcept { return type_; }
    double GetSampleRate() const noexcept { return sampleRate_; }
    double GetFeedback() const noexcept { return feedback_; }
    /** Whether the feedback network uses 23 kOhm (true) or 47 kOhm. */
    bool IsLowFeedbackResistor() const noexcept { return lowFeedbackResistor_; }
    /** Whether the feedback is on. */
    bool IsFeedbackEnabled() const noexcept { return feedbackEnabled_; }
    /** The presence the smoother glides to. */
    float GetPresenceTarget() const noexcept { return presenceTarget_; }
    float GetPresenceSmoothed() const noexcept { return presenceSmoothed_; }
    /** Feedback network: gain, b1, a1, b2, a2 (index 0..4). */
    double GetNetworkCoefficient(int i) const noexcept;
    const CZVNTriodeInvertorSimulation* GetInverter() const noexcept { return currentInverter_; }
    const PushPullStage* GetPushPull() const noexcept { return currentPushPull_; }
    /** The push-pull clone in slot 0 (entry 37) or 1 (entry 38). */
    const PushPullStage* GetPushPullSlot(int slot) const noexcept;

private:
    void ComputeNetwork() noexcept;
    template <bool SharedGrids>
    [[gnu::always_inline]] double Step(double x) noexcept;
    // The presence glide and a marked network, before a sample.
    [[gnu::always_inline]] void UpdateNetworkIfMarked() noexcept;
    // The output transformer's and the feedback network's filters on the
    // push-pull stage's output: the sample out, the feedback for the next.
    [[gnu::always_inline]] double Filters(double p) noexcept;
    // The shared-grid block loop, compiled for the baseline and for the
    // wider instruction sets (CpuFeatures).
    void RenderSharedGrids(const double* in, double* out, int32_t n) noexcept;
    void RenderSharedGridsWide(const double* in, double* out, int32_t n) noexcept;
    // Silence through the current type until its states settle.
    void WarmUp() noexcept;
    void ComputeOutputFilter() noexcept;
    void SelectType(int type) noexcept;

    bool lowFeedbackResistor_ = true;
    bool feedbackEnabled_ = true;
    bool networkDirty_ = true;
    std::unique_ptr<CZVNDatCatalogue> catalogue_;
    // The clones this amplifier renders with; the current ones point into them.
    std::unique_ptr<CZVNTriodeInvertorSimulation> inverters_[5];
    CZVNTriodeInvertorSimulation* currentInverter_ = nullptr;
    std::unique_ptr<PushPullStage> pushPullStages_[7];
    PushPullStage* currentPushPull_ = nullptr;
    double feedback_ = 0.0;
    double sampleRate_ = 96000.11;
    int32_t type_ = -1;
    double fbGain_ = 0.0, fbB1_ = 0.0, fbA1_ = 0.0, fbState1_ = 0.0, fbB2_ = 0.0, fbA2_ = 0.0, fbState2_ = 0.0;
    double outGain_ = 0.0, outB1_ = 0.0, outA1_ = 0.0, outState1_ = 0.0, outB2_ = 0.0, outA2_ = 0.0, outState2_ = 0.0;
    float presenceTarget_ = 0.0f;
    float presenceSmoothed_ = -0.1f;
    float smootherState_ = 0.0f;
    // What the feedback network was last designed from: it is marked for a
    // new design every sample, and redone only when one of these differs
    // (values compared bit for bit).
    struct NetworkKey {
        double rate;
        float presence;
        int32_t type;
        int32_t feedbackEnabled;
        int32_t lowFeedbackResistor;
    };
    NetworkKey networkKey_ = {};
    bool networkKnown_ = false;
};

// Defined here so that callers' sample loops inline it.
inline void CZVNTubePowerAmps::UpdateNetworkIfMarked() noexcept
{
    if (std::fabs(presenceTarget_ - presenceSmoothed_) > 0.001f || networkDirty_) {
        presenceSmoothed_ = SmoothStep(presenceTarget_, smootherState_);
        ComputeNetwork();
        currentInverter_->SetPresence(1.0 - presenceSmoothed_);
        networkDirty_ = false;
    }
}

inline double CZVNTubePowerAmps::Filters(double p) noexcept
{
    const double u = outGain_ * p;
    const double y = outState1_ + u;
    outState1_ = outB1_ * u - outA1_ * y + outState2_;
    outState2_ = outB2_ * u - outA2_ * y;

    const double v = fbGain_ * y;
    feedback_ = fbState1_ + v;
    fbState1_ = fbB1_ * v - fbA1_ * feedback_ + fbState2_;
    fbState2_ = fbB2_ * v - fbA2_ * feedback_;
    return 0.04 * y;
}

template <bool SharedGrids>
inline double CZVNTubePowerAmps::Step(double x) noexcept
{
    UpdateNetworkIfMarked();
    double d1 = 0.0;
    double d2 = 0.0;
    double p;
    if constexpr (SharedGrids) {
        currentInverter_->ProcessSampleOnOneGrid(0.35 * x, d1, d2, feedback_);
        p = currentPushPull_->ProcessSampleOnSharedGrids(d1, d2);
    } else {
        currentInverter_->ProcessSample(0.35 * x, d1, d2, feedback_);
        p = currentPushPull_->ProcessSample(d1, d2);
    }
    return Filters(p);
}
