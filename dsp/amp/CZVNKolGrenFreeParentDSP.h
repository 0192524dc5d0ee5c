#pragma once
#include "AmpParameter.h"
#include "CZVNDSPGMAAlgInterface.h"
#include "LevelReportRing.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BlockConvolver;
class CabinetSimulator;
class CZVNNNoiseGateDSP;
class CZVNTubePowerAmps;
class PolyphaseResampler;
namespace kg {
class ToneStack;
}

/**
 * The amplifier's whole per-block signal chain, with the amplifier core left
 * to a derived model: bypass, pending parameters, noise gate, input mix,
 * up-sampling, the model's core, the tube power amplifier with a 15 Hz DC
 * blocker, down-sampling, the built-in reverb, the stereo speaker and
 * microphone stage, output gain, meters and the level report.
 *
 * Owns the factory presets and the parameters 5 to 23. The speaker stage, the
 * reverb convolver and the power amplifier are the caller's and must outlive
 * the chain.
 *
 * Threads: construction and the setters of the algorithm frame run on the
 * main thread; `Process` (and with it `ApplyParameters`) runs on the audio
 * thread. Parameter writes only store values and raise flags that the next
 * block reads.
 */
class CZVNKolGrenFreeParentDSP : public CZVNDSPGMAAlgInterface {
public:
    /** Number of values of a factory preset (parameters 5 to 34). */
    static constexpr int32_t kPresetValueCount = ParameterId(kLastDspParameter) - ParameterId(kFirstDspParameter) + 1;
    /** Id of the first parameter of a preset. */
    static constexpr int32_t kFirstParameterId = ParameterId(kFirstDspParameter);
    /** Names of the five factory presets, preset keys 0 to 4. */
    static const std::array<const char*, 5> kFactoryPresetNames;

    /** Highest oversampling factor; the work buffers hold this many samples
     *  per frame of the longest block prepared. */
    static constexpr int32_t kMaxOversampling = 4;
    /** The longest block the plug-in's hosts and the render tool send; they
     *  prepare for it so that a block of any length they use renders whole. */
    static constexpr int32_t kLongestHostBlock = 8192;
    /** The sample rate and block length an amplifier is built for; the
     *  host's own rate follows with a reset before the first block. */
    static constexpr double kBuildSampleRate = 44100.0;
    static constexpr uint32_t kBuildBlockLength = 512;

    /** [main thread] Keeps the collaborators, loads the reverb impulse for
     *  `sampleRate`, builds the presets, the parameters 5 to 23 and the
     *  noise gate, and prepares for blocks of up to `blockLength` frames. */
    CZVNKolGrenFreeParentDSP(double sampleRate, uint32_t blockLength, CabinetSimulator* speaker, BlockConvolver* reverb,
                             CZVNTubePowerAmps* powerAmp);
    ~CZVNKolGrenFreeParentDSP() override;

    using CZVNDSPAlgInterface::FindParameter;
    /** The parameter `id`, or null when the chain has none by that name. */
    CZVNDSPParameter* FindParameter(AmpParameter id) const noexcept { return FindParameter(ParameterId(id)); }
    /** [main thread] After a write to parameter `id`: raises the changed
     *  flag of the speaker side whose response it chooses (speaker and
     *  microphone model, X, Y, distance, angle); other ids change nothing. */
    void RaiseSpeakerChangedFor(int32_t id) noexcept;

    /** [audio thread] One block. `in` is modified in place: a sample that is
     *  no number becomes 0, one beyond +-kInputLimit is held there, and the
     *  +-1e-14 offsets are added, so that no filter or stage state takes in
     *  what another plug-in upstream may send. Meters are two-float peak
     *  records that are zeroed and filled. Allocates nothing: a block longer
     *  than the longest prepared (`PrepareBlockLength`) is rendered as
     *  consecutive blocks of the prepared length, each applying pending
     *  parameters at its start, and the meters hold the peak over them. */
    void Process(float* in[2], float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept override;
    /** [audio thread] Reads every parameter again; with `reset` also the
     *  sample rate, the oversampling factor and every rate-dependent state.
     *  Always returns 0. */
    int32_t ApplyParameters(bool reset) override;
    /** [main thread, not while a block renders] Sizes the work buffers for
     *  blocks of up to `frames` frames at the highest oversampling; never
     *  shrinks them. */
    void PrepareBlockLength(int32_t frames);
    /** The longest block rendered in one piece. Any thread. */
    int32_t GetPreparedBlockLength() const noexcept { return workCapacity_ / kMaxOversampling; }

    /** [audio thread] The amplifier core over `n` up-sampled samples; here it
     *  does nothing. */
    virtual void ProcessCore(const float* in, double* out, int32_t n) noexcept;
    /** [audio thread] `ProcessCore` and then the power amplifier over the
     *  `n` samples in one sample loop, when the model can run them so (the
     *  power amplifier's per-sample feedback chain then overlaps the
     *  core's); the result is the same. False, with nothing rendered, when
     *  it cannot; here always. */
    virtual bool ProcessCoreThroughPowerAmp(const float* in, double* out, int32_t n) noexcept;
    /** [any thread] Whether blocks may take `ProcessCoreThroughPowerAmp`
     *  (on by default); tests and the benchmark compare both roads. */
    static void SetOneSampleLoopAllowed(bool allowed) noexcept;
    /** [audio thread] Applies the model's parameters (24 to 34). */
    virtual int32_t ApplyModelParameters(bool reset) = 0;

    /** Largest input magnitude the chain takes in (+24 dB above full scale);
     *  larger samples are held at it. */
    static constexpr float kInputLimit = 16.0f;
    /** [any thread] What `Process` does first to each input channel: a sample
     *  that is no number becomes 0, one beyond +-kInputLimit is held there. */
    static void SanitizeInput(float* x, int32_t n) noexcept;

    /** Range of host sample rates the chain accepts, Hz. */
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 768000.0;

    /** [main thread] Asks for a new host sample rate: stored and applied with
     *  a reset at the start of the next block. A rate outside
     *  kMinSampleRate..kMaxSampleRate (or not a number) is ignored. */
    void RequestSampleRate(double rate) noexcept;

    /** [audio thread] The oversampling factor in use (1, 2 or 4). */
    int32_t GetCurrentOversampling() const noexcept { return currentFactor_; }
    /** [audio thread] The divisor that scales the core's voltage-like signal. */
    double GetOutputScaleDivisor() const noexcept { return outputScaleDivisor_; }
    /** [audio thread] Number of blocks the level report gathers (one second
     *  of blocks of the size last processed). */
    int32_t GetLevelRingLength() const noexcept { return levelRing_.GetLength(); }
    /** [audio thread] Blocks between two speaker set-ups. */
    int32_t GetSpeakerThrottleReload() const noexcept { return speakerThrottleReload_; }
    /** [audio thread] The DC blocker's coefficient a (pole at -a). */
    double GetDcBlockerA() const noexcept { return dcA_; }
    /** [audio thread] The current reverb amount (normalised Reverb). */
    float GetReverbAmount() const noexcept { return reverbAmount_; }
    /** [audio thread] The sample rate last applied. */
    double GetAppliedSampleRate() const noexcept { return lastAppliedRate_; }
    /** [audio thread] Number of reverb samples last loaded into the convolver. */
    int32_t GetLoadedReverbLength() const noexcept { return loadedReverbLength_; }
    /** [audio thread] The noise gate the chain drives. */
    const CZVNNNoiseGateDSP& GetNoiseGate() const noexcept { return *gate_; }
    /** Whether the speaker stage is a pass-through object. */
    bool IsSpeakerDisabled() const noexcept { return speakerDisabled_; }
    /** The power amplifier names list. */
    const std::vector<std::string>& GetPowerAmpNames() const noexcept { return powerAmpNames_; }
    /** The values of parameters 5 to 34 of the preset "Clean". */
    const std::array<float, kPresetValueCount>& GetDefaultValues() const noexcept { return defaultValues_; }

    /** Room the rate converter needs for the reverb impulse converted from
     *  44100 Hz to (int)rate: every sample it can write, at any rate. */
    static int32_t ReverbConversionCapacity(double rate) noexcept;

protected:
    /** The default value of parameter `id` (5..34) from the preset "Clean". */
    float DefaultValue(AmpParameter id) const noexcept { return defaultValues_[ParameterId(id) - kFirstParameterId]; }
    /** Normalised / real value of one of the chain's own parameters. */
    double Normalized(AmpParameter id) const noexcept;
    double Value(AmpParameter id) const noexcept;
    /** [construction] Parameter `id`, linear from `lo` to `hi`, its default
     *  from the preset "Clean". */
    void AddLinearParameter(AmpParameter id, const std::string& name, const char* unit, double lo, double hi,
                            double step = 1.0);
    /** [construction] Parameter `id`, a choice of `items`, its default from
     *  the preset "Clean". */
    void AddListParameter(AmpParameter id, const std::string& name, const std::vector<std::string>& items);

    /** The tone stack in use (replaced on every reset). */
    kg::ToneStack* GetToneStack() const noexcept { return toneStack_.get(); }
    CZVNTubePowerAmps* GetPowerAmp() const noexcept { return powerAmp_; }
    void SetRectifierChoice(int32_t choice) noexcept { rectifierChoice_ = choice; }
    int32_t GetRectifierChoice() const noexcept { return rectifierChoice_; }
    void SetOutputScaleDivisor(double divisor) noexcept { outputScaleDivisor_ = divisor; }
    void SetPresenceToPowerAmp(bool on) noexcept { presenceToPowerAmp_ = on; }
    float GetPresenceValue() const noexcept { return presenceValue_; }
    /** Zeroes the DC blocker's state. */
    void ClearDcBlocker() noexcept { dcState_ = 0.0; }

private:
    void LoadReverbImpulse(double rate);
    void UpdateBlockCounts(int32_t frames, bool restart) noexcept;
    void EnsureWorkCapacity(int32_t needed);
    void ProcessBypassed(float* in[2], float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept;
    void ProcessInSlices(float* in[2], float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept;
    void BuildPresets();
    void BuildParameters();

    // The steps of ApplyParameters, in order. [audio thread]
    /** The sample rate, oversampling factor and every rate-dependent state. */
    void ApplyReset();
    /** The speaker's rate and the reverb's impulse follow a new host rate. */
    void ApplySampleRate(double rate);
    /** Switches to the requested oversampler when it is one of 1, 2, 4. */
    void SelectOversampling();
    /** The DC blocker's coefficients for the up-sampled rate, state cleared. */
    void DesignDcBlocker(double runRate) noexcept;
    /** Input and output gains and the noise gate's parameters. */
    void ApplyGainsAndGate();
    /** Rectifier, presence and reverb amount. */
    void ApplyPowerAmpAndReverb();
    /** Speaker and microphone positions (re-selected when changed), levels, pans. */
    void ApplySpeakerParameters(bool reset);

    // The steps of one block of Process, in order. [audio thread]
    /** Keeps the block counts to the block's size, applies pending parameters. */
    void BeginBlock(int32_t frames) noexcept;
    /** Cleans the input, gates it into `mono` and `scratch`, fills the input
     *  meters and mixes both channels into `mono`. */
    void GateAndMixInput(float* in[2], float* mono, float* scratch, float* inMeter, int32_t frames) noexcept;
    /** Oversampling, the amplifier core, the power amp and the DC blocker:
     *  `signal` in place, `scratch` holds the up-sampled block. */
    void RunAmplifier(float* signal, float* scratch, int32_t frames) noexcept;
    /** The DC blocker over `n` up-sampled samples, denormals flushed. */
    void BlockDc(const double* in, float* out, int32_t n) noexcept;
    /** The reverb into `wet` when it is on (answers `wet`), else `dry`. */
    float* ApplyReverb(float* dry, float* wet, int32_t frames) noexcept;
    /** Output gain, output meters and the level report. */
    void ApplyOutputGain(float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept;

    bool speakerDisabled_ = false;
    float presenceValue_ = 0.0f;
    int32_t currentFactor_ = 1;
    // Frames of every work buffer before the first PrepareBlockLength.
    static constexpr int32_t kInitialWorkCapacity = 512;
    int32_t workCapacity_ = kInitialWorkCapacity;
    int32_t rectifierChoice_ = 0;
    double outputScaleDivisor_ = 400.0;
    bool presenceToPowerAmp_ = true;
    std::unique_ptr<kg::ToneStack> toneStack_;
    CZVNTubePowerAmps* powerAmp_;
    std::vector<std::string> powerAmpNames_;
    double dcState_ = 0.0;
    std::array<float, kPresetValueCount> defaultValues_{};
    BlockConvolver* reverb_;
    int32_t loadedReverbLength_ = 0;
    int32_t speakerThrottleCounter_ = 0;
    int32_t speakerThrottleReload_ = 0;
    float outputGain_ = 0.0f;
    float reverbAmount_ = 0.0f;
    float leftPan_ = 0.0f;
    float rightPan_ = 0.0f;
    float inputGain_ = 1.0f;
    bool wasProcessing_ = false;
    bool reverbResetDone_ = false;
    double dcB0_ = 0.0;
    double dcC1_ = -1.0;
    double dcA_ = 0.0;
    LevelReportRing levelRing_;
    int32_t countsFrames_ = 0;
    // Speaker positions (normalised X, Y, distance, angle of each side) last
    // selected; a difference re-selects even when a changed flag was missed.
    std::array<float, 8> selectedPositions_{};
    // Both oversamplers are made with the chain, so that a change of quality
    // on the render thread only switches between them.
    std::unique_ptr<PolyphaseResampler> oversampler2_;
    std::unique_ptr<PolyphaseResampler> oversampler4_;
    PolyphaseResampler* oversampler_ = nullptr;
    CabinetSimulator* speaker_;
    std::unique_ptr<float[]> bufA_;
    std::unique_ptr<float[]> bufB_;
    std::unique_ptr<double[]> bufC_;
    double lastAppliedRate_;
    std::atomic<double> requestedRate_;
    bool applied_ = false;
    std::unique_ptr<CZVNNNoiseGateDSP> gate_;
};
