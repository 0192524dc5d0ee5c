#pragma once
#include "CZVNAnalogSimulation.h"
#include "CZVNKolGrenFreeParentDSP.h"
#include "CZVNTriodeSimulation.h"

#include <array>
#include <cstdint>
#include <memory>

class TubeStageLibrary;

/**
 * The amplifier model "Rect HiGain": four triode stages with a gain network
 * after the first (an analog RC circuit turned into a third-order digital
 * filter), an output low-pass and the tone stack, all at the oversampled rate
 * in double precision. Five channels select the stage set, the circuit values
 * and where the presence control acts.
 *
 * Its working stages are clones of the stage library's prototypes 0 to 6,
 * which must be present and must outlive the model.
 *
 * Threads: as the chain: construction on the main thread, processing and
 * parameter application on the audio thread.
 */
class CZVNMesaBoogieDualRectFreeDSP : public CZVNKolGrenFreeParentDSP, public CZVNAnalogSimulation {
public:
    /** Channel names, values 0 to 4 of "Channel". */
    static const std::array<const char*, 5> kChannelNames;

    /** [main thread] The chain with the first five arguments, the parameters
     *  24 to 34, the preset "Clean" and seven clones of the library's triode
     *  prototypes 0 to 6. */
    CZVNMesaBoogieDualRectFreeDSP(double sampleRate, uint32_t blockLength, CabinetSimulator* speaker,
                                  BlockConvolver* reverb, CZVNTubePowerAmps* powerAmp, TubeStageLibrary& library);
    /** [main thread] The same, in the form the effect's process calls it:
     *  the integer before the library is not used. */
    CZVNMesaBoogieDualRectFreeDSP(double sampleRate, uint32_t blockLength, CabinetSimulator* speaker,
                                  BlockConvolver* reverb, CZVNTubePowerAmps* powerAmp, int32_t unused,
                                  TubeStageLibrary& library)
        : CZVNMesaBoogieDualRectFreeDSP(sampleRate, blockLength, speaker, reverb, powerAmp, library)
    {
        (void)unused;
    }
    ~CZVNMesaBoogieDualRectFreeDSP() override;

    /** [audio thread] Triode stage 1, gain network, stages 2 and 3, output
     *  low-pass, stage 4 and the tone stack over `n` samples. */
    void ProcessCore(const float* in, double* out, int32_t n) noexcept override;
    /** [audio thread] The same and the power amplifier in one sample loop,
     *  when every stage renders sample by sample. */
    bool ProcessCoreThroughPowerAmp(const float* in, double* out, int32_t n) noexcept override;
    /** [any thread] Whether the stages may render sample by sample (on by
     *  default); off, every block runs stage after stage over the block, as
     *  tests compare. */
    static void SetSampleRunnersAllowed(bool allowed) noexcept;
    /** [audio thread] Channel, gain, tone controls and rectifier; with
     *  `reset` also every rate-dependent coefficient and state. */
    int32_t ApplyModelParameters(bool reset) override;
    /** [audio thread] Zeroes every filter and stage state. */
    void ResetState() override;
    /** [audio thread] Per-sample control hook: routes the presence and the
     *  power amplifier's feedback by channel and glides the tone controls. */
    void ControlHook() override;

    /** [audio thread] The channel last applied (0..4). */
    int32_t GetChannel() const noexcept { return channel_; }
    /** [audio thread] The working stage at position 0..3 of the chain. */
    const CZVNTriodeSimulation* GetActiveStage(int32_t position) const noexcept;
    /** [audio thread] The working clone Si, i = 0..6. */
    const CZVNTriodeSimulation* GetStage(int32_t i) const noexcept { return stages_[i].get(); }
    /** [audio thread] The gain network's capacitor C1 (farads) and resistor
     *  R1 (ohms) for the current channel. */
    double GetNetworkC1() const noexcept;
    double GetNetworkR1() const noexcept;
    /** [audio thread] The gain network's digital coefficients: g, b1..b3,
     *  d1..d3. */
    std::array<double, 7> GetGainFilter() const noexcept
    {
        return {gainG_, gainB_[0], gainB_[1], gainB_[2], gainD_[0], gainD_[1], gainD_[2]};
    }
    /** [audio thread] The tone stack's switch (1 for channels 2 to 4) and
     *  the presence the control hook last gave it. */
    int32_t GetToneSwitch() const noexcept { return toneSwitch_; }
    float GetTonePresence() const noexcept { return tonePresence_; }
    /** [audio thread] The smoothed gain knob value. */
    float GetSmoothedGain() const noexcept { return gain_.smoothed; }

    /** The analog transfer function of the gain network for taper t and the
     *  given C1 and R1: six coefficients each, highest power of s first. */
    static void GainNetwork(double t, double c1, double r1, double num[6], double den[6]) noexcept;

private:
    struct Smoothed {
        float smoothed = 0.0f;
        float target = -0.1f;
        float state = 0.0f;
    };

    void UpdateGainFilter() noexcept;
    // The four stages' runners for one block.
    struct Runners {
        CZVNTriodeSimulation::SampleRunner r1, r2, r3, r4;
        bool IsSupported() const noexcept;
        void End() noexcept;
    };
    Runners BeginRunners() noexcept;
    // The stages (and with `amp` the power amplifier) sample by sample over
    // the block, when every stage can run so and may; false, with nothing
    // rendered, otherwise.
    bool RenderStagesBySample(const float* in, double* out, int32_t n, CZVNTubePowerAmps* amp) noexcept;
    // The preamplifier rendered sample by sample through all its stages,
    // and with `amp` the power amplifier after it, compiled for the
    // baseline and for the wider instruction sets (CpuFeatures); both run
    // `RunStagesBySample`.
    void ProcessCoreBySample(const float* in, double* out, int32_t n, Runners& r, CZVNTubePowerAmps* amp) noexcept;
    void ProcessCoreBySampleWide(const float* in, double* out, int32_t n, Runners& r, CZVNTubePowerAmps* amp) noexcept;
    template <bool ThroughPowerAmp>
    [[gnu::always_inline]] inline void RunStagesBySample(const float* in, double* out, int32_t n, Runners& r,
                                                         CZVNTubePowerAmps* amp) noexcept;

    int32_t channel_ = 0;
    Smoothed gain_;
    Smoothed bass_;
    Smoothed middle_;
    Smoothed treble_;
    Smoothed volume_;
    int32_t toneSwitch_ = 0;
    float tonePresence_ = 0.0f;
    CZVNTriodeSimulation* stage1_ = nullptr;
    CZVNTriodeSimulation* stage2_ = nullptr;
    CZVNTriodeSimulation* stage4_ = nullptr;
    std::array<std::unique_ptr<CZVNTriodeSimulation>, 7> stages_;
    double gainG_ = 0.0;
    double gainB_[3] = {0.0, 0.0, 0.0};
    double gainD_[3] = {0.0, 0.0, 0.0};
    double gainS_[3] = {0.0, 0.0, 0.0};
    double lpB0_ = 0.0;
    double lpC_ = 1.0;
    double lpA1_ = 0.0;
    double lpState_ = 0.0;
};
