/*
 * Implements the parent amplifier DSP: it registers parameters 5 to 23 and the five factory
 * presets, and renders a stereo block through input clamping and the gate, a mono mix, optional
 * up-sampling, core and power amplifier, a DC blocker, down-sampling, reverb and the cabinet
 * simulator, then output gain and meters. ApplyParameters pushes parameter values into the gate,
 * power amplifier, reverb and speaker; with a reset it first applies the requested sample rate and
 * oversampling and rebuilds the tone stack and DC blocker. Times counted in blocks (level ring,
 * speaker throttle, learning length) follow the size of the blocks really processed. ProcessCore
 * and ProcessCoreThroughPowerAmp are empty in this class.
 */
#include "CZVNKolGrenFreeParentDSP.h"

#include "BlockConvolver.h"
#include "CZVNNNoiseGateDSP.h"
#include "CZVNTubePowerAmps.h"
#include "CabinetSimulator.h"
#include "PolyphaseResampler.h"
#include "ReverbImpulse.h"
#include "ToneStack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Whether blocks may render core and power amplifier in one sample loop.
std::atomic<bool> g_oneSampleLoopAllowed{true};

/** Values of parameters 5 to 34 of the factory presets, in id order. */
constexpr float kFactoryPresets[5][CZVNKolGrenFreeParentDSP::kPresetValueCount] = {
    // "Clean"
    {0.0f,   0.0f,     0.0f,     0.0f,   0.0f,    33.0882f, 0.0f,  51.1232f,  9.97633f, 0.0f,
     0.0f,   0.0f,     0.0f,     100.0f, 0.0f,    49.655f,  10.0f, -52.8877f, 700.0f,   0.0f,
     49.91f, 11.0589f, 1.22137f, 1.0f,   22.593f, 0.0f,     0.0f,  82.562f,   66.7852f, 0.0f},
    // "Orange Mild"
    {0.0f,    0.0f,     0.0f,      0.0f,     0.0f,    0.0f,     0.0f,     50.475f,   9.97518f, 0.0f,
     0.0f,    0.0f,     0.0f,      34.5588f, 45.0f,   49.323f,  10.0f,    -40.6058f, 700.0f,   0.0f,
     81.569f, 11.1476f, -5.19084f, 0.0f,     8.5218f, 6.35275f, 27.9923f, 100.0f,    79.8288f, 1.0f},
    // "Vintage Crunch"
    {0.0f,     0.0f,    0.0f,      0.0f,   0.0f,     0.0f,     0.0f,     50.475f,  9.97518f, 0.0f,
     0.0f,     0.0f,    0.0f,      100.0f, 16.7757f, 49.323f,  10.0f,    -39.237f, 700.0f,   0.0f,
     31.0293f, 11.126f, -3.35878f, 4.0f,   38.3804f, 8.10876f, 24.5372f, 100.0f,   59.2009f, 1.0f},
    // "Red Lead"
    {0.0f,   0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     50.3144f,  9.97518f, 0.0f,
     0.0f,   0.0f,     0.0f,     66.9118f, 0.0f,     50.3167f, 10.0f,    -37.8822f, 700.0f,   0.0f,
     100.0f, 15.1005f, -7.0229f, 3.0f,     79.8914f, 0.0f,     16.5298f, 100.0f,    78.8538f, 1.0f},
    // "Orange Xtreme"
    {0.0f,   0.0f,     0.0f,      0.0f,     0.0f,   0.0f,     22.6425f, 48.6754f,  10.0f,    0.0f,
     0.0f,   0.0f,     0.0f,      66.9118f, 0.0f,   49.8122f, 10.0f,    -38.9754f, 700.0f,   0.0f,
     100.0f, 11.1411f, -2.90076f, 2.0f,     100.0f, 4.25655f, 13.4417f, 100.0f,    46.3681f, 0.0f},
};

// Taps per phase of the oversampling filters: factor f runs filters of
// kOversamplerTapsPerPhase x f taps up and down.
constexpr int kOversamplerTapsPerPhase = 5;
// Blocks of the first speaker set-up interval (after construction), and of
// every later one, in seconds; the time learning listens, in seconds.
constexpr double kFirstSpeakerSetupSeconds = 0.25;
// At 44100 Hz in blocks of 512 frames this is 8 blocks (8.6 truncated); the first interval is 21
// blocks.
constexpr double kSpeakerSetupSeconds = 0.1;
// 44100 x 5 / 512 gives a learning length of 430 blocks.
constexpr double kLearnSeconds = 5.0;
// Corner of the DC blocker after the power amplifier, Hz.
constexpr double kDcBlockerCornerHz = 15.0;
// Partition length of the reverb convolver.
constexpr int32_t kReverbPartition = 64;

std::unique_ptr<PolyphaseResampler> MakeOversampler(int factor)
{
    // Factor 2 runs filters of 10 taps up and down, factor 4 of 20.
    const int taps = kOversamplerTapsPerPhase * factor;
    return std::make_unique<PolyphaseResampler>(factor, taps, factor, taps);
}

// Ids of the noise gate's own parameters.
enum : int32_t { kGateThresholdLevel = 6, kGateAttenuation = 7, kGateAttack = 8, kGateReleaseTime = 9 };

/** Adds +-1e-14 to alternate samples, so that silence never decays into
 *  denormal numbers further down the chain. */
void AddDenormalGuard(float* x, int32_t n) noexcept
{
    // The offset is the float value widened, so the added amount is exactly what a float can hold;
    // alternating signs leave a pair of samples' sum unchanged.
    const double offset = static_cast<double>(1e-14f);
    for (int32_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(static_cast<double>(x[i]) + ((i & 1) == 0 ? offset : -offset));
}

/** A float whose exponent bits are all zero (zero or denormal) becomes +0. */
inline float FlushDenormal(float v) noexcept
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Masks the exponent: 1e-40f has all exponent bits zero and becomes 0, and -0.0f becomes
    // +0.0f.
    return (bits & 0x7f800000u) == 0 ? 0.0f : v;
}

} // namespace

// Same order as the rows of kFactoryPresets; the row index is also the preset's number in
// BuildPresets.
const std::array<const char*, 5> CZVNKolGrenFreeParentDSP::kFactoryPresetNames = {
    "Clean", "Orange Mild", "Vintage Crunch", "Red Lead", "Orange Xtreme"};

CZVNKolGrenFreeParentDSP::CZVNKolGrenFreeParentDSP(double sampleRate, uint32_t blockLength, CabinetSimulator* speaker,
                                                   BlockConvolver* reverb, CZVNTubePowerAmps* powerAmp)
    : CZVNDSPGMAAlgInterface(sampleRate, blockLength), powerAmp_(powerAmp), reverb_(reverb),
      oversampler2_(MakeOversampler(2)), oversampler4_(MakeOversampler(kMaxOversampling)), speaker_(speaker),
      bufA_(new float[kInitialWorkCapacity]()), bufB_(new float[kInitialWorkCapacity]()),
      bufC_(new double[kInitialWorkCapacity]()), lastAppliedRate_(sampleRate), requestedRate_(sampleRate)
{
    // Truncated: 44100 x 0.25 / 512 gives 21 blocks.
    const int32_t throttle = static_cast<int32_t>(sampleRate * kFirstSpeakerSetupSeconds / blockLength);
    speakerThrottleCounter_ = throttle;
    speakerThrottleReload_ = throttle;

    // A pass-through cabinet never gets a rate, a selection or a retune from this class.
    speakerDisabled_ = speaker_->IsPassThrough();
    if (!speakerDisabled_)
        speaker_->SetSampleRate(sampleRate);

    // BuildPresets fills defaultValues_ from the Clean row before BuildParameters creates each
    // parameter with DefaultValue(id).
    LoadReverbImpulse(sampleRate);
    BuildPresets();
    BuildParameters();
    gate_ = std::make_unique<CZVNNNoiseGateDSP>(sampleRate, blockLength);
    toneStack_ = std::make_unique<kg::ToneStack>();
    PrepareBlockLength(static_cast<int32_t>(blockLength));
}

void CZVNKolGrenFreeParentDSP::PrepareBlockLength(int32_t frames)
{
    // max(frames, 1) keeps a zero or negative length from asking for no buffer; room covers a
    // block up-sampled by the largest factor.
    EnsureWorkCapacity(kMaxOversampling * std::max(frames, 1));
}

CZVNKolGrenFreeParentDSP::~CZVNKolGrenFreeParentDSP() = default;

void CZVNKolGrenFreeParentDSP::BuildPresets()
{
    for (int32_t k = 0; k < 5; ++k) {
        // Thirty values, one for each of ids 5 to 34.
        std::vector<float> values(std::begin(kFactoryPresets[k]), std::end(kFactoryPresets[k]));
        AddPreset(k, std::make_unique<PresetEntry>(kFactoryPresetNames[k], std::move(values), true));
    }
    // The defaults are the Clean preset.
    std::copy(std::begin(kFactoryPresets[0]), std::end(kFactoryPresets[0]), defaultValues_.begin());
}

void CZVNKolGrenFreeParentDSP::BuildParameters()
{
    using enum AmpParameter;
    const std::vector<std::string> speakers{"Rect 4x12V30 Closed Back"};
    const std::vector<std::string> mics{"Dynamic S57"};
    powerAmpNames_ = {"Matched PowerAmp"};

    AddLinearParameter(InputVolume, "Input Volume", "dB", -20, 20);
    // Each SpeakerSide gives one side its eight ids, so both sides are registered with the same
    // ranges and labels.
    for (const auto& [side, name] : {std::pair{kLeftSpeakerSide, std::string("Left")}, {kRightSpeakerSide, "Right"}}) {
        AddListParameter(side.speakerModel, name + " Speaker Model", speakers);
        AddListParameter(side.micModel, name + " Mic Model", mics);
        AddLinearParameter(side.xPosition, name + " X Position", "%", 0, 100);
        AddLinearParameter(side.yPosition, name + " Y Position", "%", 0, 100);
        AddLinearParameter(side.distance, name + " Distance", "%", 0, 100);
        AddLinearParameter(side.micAngle, name + " Mic Angle", "degree", 0, 45);
        AddLinearParameter(side.pan, name + " Speaker Pan", "", 0, 100);
        AddLinearParameter(side.output, name + " Speaker Output", "dB", -40, 20);
    }
    AddLinearParameter(NoiseGateThreshold, "Noise Gate Threshold", "dB", -60, 0);
    // The only parameter here given an explicit step (10 ms).
    AddLinearParameter(NoiseGateRelease, "Noise Gate Release", "ms", 20, 2000, 10);
}

void CZVNKolGrenFreeParentDSP::AddLinearParameter(AmpParameter id, const std::string& name, const char* unit, double lo,
                                                  double hi, double step)
{
    AddParameter(ParameterId(id),
                 std::make_unique<CZVNDSPParameter>(this, name, unit, lo, hi, step, double(DefaultValue(id)),
                                                    CZVNDSPParameter::kCurveLinear));
}

void CZVNKolGrenFreeParentDSP::AddListParameter(AmpParameter id, const std::string& name,
                                                const std::vector<std::string>& items)
{
    AddParameter(ParameterId(id), std::make_unique<CZVNDSPParameter>(this, name, items, double(DefaultValue(id)),
                                                                     CZVNDSPParameter::kCurveList));
}

void CZVNKolGrenFreeParentDSP::RaiseSpeakerChangedFor(int32_t id) noexcept
{
    // Only the six response-choosing ids raise a flag; pan and output need none because
    // ApplySpeakerParameters sets level and pan every time it runs. The two sides' ranges (6 to
    // 11, 14 to 19) do not overlap.
    if (kLeftSpeakerSide.ChoosesResponse(id))
        SetLeftSpeakerChanged(true);
    else if (kRightSpeakerSide.ChoosesResponse(id))
        SetRightSpeakerChanged(true);
}

double CZVNKolGrenFreeParentDSP::Normalized(AmpParameter id) const noexcept
{
    // Precondition: `id` must have a registered parameter; the result of FindParameter is
    // dereferenced unchecked.
    return FindParameter(id)->GetNormalized();
}

double CZVNKolGrenFreeParentDSP::Value(AmpParameter id) const noexcept
{
    return FindParameter(id)->GetValue();
}

void CZVNKolGrenFreeParentDSP::RequestSampleRate(double rate) noexcept
{
    // The reverb's rate converter and every block count need a real rate; a
    // value outside what any host runs at is refused rather than applied.
    if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate))
        return;
    // The release store pairs with the acquire load in ApplyReset, so the audio thread sees the
    // rate along with anything written before it.
    requestedRate_.store(rate, std::memory_order_release);
    RaiseApplyResetPending();
}

int32_t CZVNKolGrenFreeParentDSP::ReverbConversionCapacity(double rate) noexcept
{
    // The converter writes about n x L2 / L1 samples plus up to one ratio's
    // worth produced from its cleared history before the first input; the
    // margin of 10 alone is too small above about 10 x 44100 Hz.
    const int64_t out = static_cast<int64_t>(rate);
    const int64_t in = static_cast<int64_t>(ReverbImpulse::kSampleRate);
    const int64_t n = ReverbImpulse::kLength;
    // Example: for an impulse of 1000 samples at 44100 Hz converted to 48000 Hz, base is 1088 + 10
    // = 1098 and needed is 1089 + 1 + 16 = 1106, so 1106 floats are reserved.
    const int64_t base = static_cast<int64_t>(rate / ReverbImpulse::kSampleRate * double(n)) + 10;
    // (n x out + in - 1) / in is n x out / in rounded up.
    const int64_t needed = (n * out + in - 1) / in + out / in + 16;
    return static_cast<int32_t>(std::max(base, needed));
}

void CZVNKolGrenFreeParentDSP::LoadReverbImpulse(double rate)
{
    // At the impulse's own rate no conversion is done and no buffer is allocated.
    if (rate == ReverbImpulse::kSampleRate) {
        reverb_->LoadImpulse(ReverbImpulse::Samples(), ReverbImpulse::kLength, kReverbPartition);
        loadedReverbLength_ = ReverbImpulse::kLength;
        return;
    }
    std::vector<float> converted(static_cast<size_t>(ReverbConversionCapacity(rate)), 0.0f);
    PolyphaseResampler converter(static_cast<int32_t>(ReverbImpulse::kSampleRate), static_cast<int32_t>(rate),
                                 PolyphaseResampler::Timing::kTrailing, PolyphaseResampler::ResponseFilter(rate));
    const int32_t count = converter.ConvertWhole(ReverbImpulse::Samples(), ReverbImpulse::kLength, converted.data());
    // A convolution sums more taps per second of impulse at a higher rate; scaling by in / out
    // keeps the wet level. At twice the impulse's rate each tap is halved.
    const float scale = static_cast<float>(ReverbImpulse::kSampleRate / rate);
    for (int32_t i = 0; i < count; ++i)
        converted[i] *= scale;
    reverb_->LoadImpulse(converted.data(), count, kReverbPartition);
    // The length really produced, which may be less than the reserved capacity.
    loadedReverbLength_ = count;
}

void CZVNKolGrenFreeParentDSP::UpdateBlockCounts(int32_t frames, bool restart) noexcept
{
    // Times counted in blocks follow the size of the blocks really processed.
    countsFrames_ = frames;
    const double rate = GetSampleRate();
    // rate / frames is blocks per second: 44100 / 512 gives a ring of 86 blocks, about one second.
    // A reset restarts the ring; a size change only resizes it.
    if (restart)
        levelRing_.SetLength(static_cast<int32_t>(rate / frames));
    else
        levelRing_.Resize(static_cast<int32_t>(rate / frames));
    // Example: 48000 x 0.1 / 256 gives 18 blocks between speaker updates.
    speakerThrottleReload_ = static_cast<int32_t>(rate * kSpeakerSetupSeconds / frames);
    SetLearnLengthBlocks(static_cast<int32_t>(rate * kLearnSeconds / frames));
}

int32_t CZVNKolGrenFreeParentDSP::ApplyParameters(bool reset)
{
    // The reset runs first so that everything after it sees the new rate and factor.
    if (reset)
        ApplyReset();
    ApplyGainsAndGate();
    ApplyModelParameters(reset);
    ApplyPowerAmpAndReverb();

    // The speaker follows its controls at most every speakerThrottleReload_
    // calls between resets; a call in between keeps the apply pending.
    --speakerThrottleCounter_;
    if (speakerThrottleCounter_ > 0 && !reset) {
        RaiseApplyPending();
        return 0;
    }
    ApplySpeakerParameters(reset);
    speakerThrottleCounter_ = speakerThrottleReload_;
    return 0;
}

void CZVNKolGrenFreeParentDSP::ApplyReset()
{
    const double rate = requestedRate_.load(std::memory_order_acquire);
    ApplySampleRate(rate);
    SelectOversampling();
    // Example: factor 4 at 48000 Hz runs the tone stack, power amplifier and DC blocker at 192000
    // Hz; the gate stays at the host rate because it runs before up-sampling.
    const double runRate = currentFactor_ * rate;
    gate_->SetSampleRate(rate);
    gate_->RaiseApplyResetPending();
    *toneStack_ = kg::ToneStack();
    toneStack_->SetSampleRate(static_cast<float>(runRate));
    powerAmp_->SetSampleRate(runRate);
    // countsFrames_ is 0 only before any block has been seen; the construction block length stands
    // in then.
    UpdateBlockCounts(countsFrames_ > 0 ? countsFrames_ : static_cast<int32_t>(GetBlockLength()), true);
    DesignDcBlocker(runRate);
    // From now on BeginBlock stops forcing a reset.
    applied_ = true;
}

void CZVNKolGrenFreeParentDSP::ApplySampleRate(double rate)
{
    SetSampleRateValue(rate);
    // Speaker and reverb are retuned only on a real change, because reloading the impulse
    // allocates and converts.
    if (rate == lastAppliedRate_)
        return;
    lastAppliedRate_ = rate;
    if (!speakerDisabled_)
        speaker_->SetSampleRate(rate);
    LoadReverbImpulse(rate);
}

void CZVNKolGrenFreeParentDSP::SelectOversampling()
{
    const int32_t requested = GetRequestedOversampling();
    // Only the three qualities exist; anything else keeps the current one.
    if (requested == currentFactor_ || (requested != 1 && requested != 2 && requested != 4))
        return;
    currentFactor_ = requested;
    // Factor 1 leaves no oversampler; RunAmplifier copies instead.
    oversampler_ = requested == 2 ? oversampler2_.get() : requested == 4 ? oversampler4_.get() : nullptr;
    if (oversampler_ != nullptr)
        oversampler_->ClearHistory(); // starts from silence, as a new one would
}

void CZVNKolGrenFreeParentDSP::DesignDcBlocker(double runRate) noexcept
{
    // The blocker runs on the up-sampled signal: its corner is computed at
    // that rate so that it stays at 15 Hz at every factor.
    const double t = std::tan(kDcBlockerCornerHz * kPi / runRate);
    dcA_ = (t - 1.0) / (t + 1.0);
    dcB0_ = (1.0 - dcA_) * 0.5;
    // With BlockDc this gives y[n] = g(x[n] - x[n-1]) - dcA y[n-1], a zero at DC.
    dcC1_ = -1.0;
    // A redesign starts from zero state.
    dcState_ = 0.0;
}

void CZVNKolGrenFreeParentDSP::ApplyGainsAndGate()
{
    // Decibels to a factor: +20 dB gives 10 and -20 dB gives 0.1.
    outputGain_ = std::pow(10.0f, static_cast<float>(Value(AmpParameter::MasterOutput)) / 20.0f);
    inputGain_ = std::pow(10.0f, static_cast<float>(Value(AmpParameter::InputVolume)) / 20.0f);

    // Threshold and release pass on as normalised values, so they rely on the two parameters
    // spanning the same ranges as the gate's own; attenuation and attack are fixed here on every
    // apply.
    gate_->FindParameter(kGateThresholdLevel)->SetNormalized(Normalized(AmpParameter::NoiseGateThreshold));
    gate_->FindParameter(kGateAttenuation)->SetValue(-70.0);
    gate_->FindParameter(kGateAttack)->SetValue(20.0);
    gate_->FindParameter(kGateReleaseTime)->SetNormalized(Normalized(AmpParameter::NoiseGateRelease));
}

void CZVNKolGrenFreeParentDSP::ApplyPowerAmpAndReverb()
{
    powerAmp_->SetType(rectifierChoice_, false);
    presenceValue_ = static_cast<float>(Normalized(AmpParameter::Presence));
    // Presence reaches the power amplifier only when presenceToPowerAmp_ is set; otherwise it gets
    // 0.
    powerAmp_->SetPresence(presenceToPowerAmp_ ? presenceValue_ : 0.0f);
    reverbAmount_ = static_cast<float>(Normalized(AmpParameter::Reverb));
    // ApplyReverb skips the convolver while this amount is 0.01 or less.
    reverb_->SetWetGain(reverbAmount_);
}

void CZVNKolGrenFreeParentDSP::ApplySpeakerParameters(bool reset)
{
    // The effect raises a changed flag before it writes the new value; a block
    // may take the flag between the two. Comparing the positions themselves
    // catches a value that arrives after its flag was taken.
    const SpeakerSide& l = kLeftSpeakerSide;
    const SpeakerSide& r = kRightSpeakerSide;
    // The order (Y, distance, X, angle) is the order SelectLeft and SelectRight take them.
    const std::array<float, 8> positions = {float(Normalized(l.yPosition)), float(Normalized(l.distance)),
                                            float(Normalized(l.xPosition)), float(Normalized(l.micAngle)),
                                            float(Normalized(r.yPosition)), float(Normalized(r.distance)),
                                            float(Normalized(r.xPosition)), float(Normalized(r.micAngle))};
    const bool leftChanged = TakeLeftSpeakerChanged();
    const bool rightChanged = TakeRightSpeakerChanged();
    // Compares all eight positions with those of the last selection.
    const bool moved = positions != selectedPositions_;
    if ((leftChanged || rightChanged || moved || reset) && !speakerDisabled_) {
        selectedPositions_ = positions;
        speaker_->ClearPendingChange();
        speaker_->SelectLeft(2, positions[0], positions[1], positions[2], 1, positions[3], 0);
        speaker_->SelectRight(2, positions[4], positions[5], positions[6], 1, positions[7], 0);
    }

    leftPan_ = static_cast<float>(Normalized(l.pan));
    rightPan_ = static_cast<float>(Normalized(r.pan));
    // The left side passes 1 - pan and the right side passes pan: at normalised 0.25 on both, left
    // sends 0.75 and right 0.25.
    speaker_->SetLeftLevelPan(std::pow(10.0f, static_cast<float>(Value(l.output)) / 20.0f), 1.0f - leftPan_);
    speaker_->SetRightLevelPan(std::pow(10.0f, static_cast<float>(Value(r.output)) / 20.0f), rightPan_);
}

bool CZVNKolGrenFreeParentDSP::ProcessCoreThroughPowerAmp(const float*, double*, int32_t) noexcept
{
    // Returning false makes RunAmplifier take the two-step path of ProcessCore then ProcessBlock.
    return false;
}

void CZVNKolGrenFreeParentDSP::SetOneSampleLoopAllowed(bool allowed) noexcept
{
    // Relaxed is enough for a lone flag read once per block.
    g_oneSampleLoopAllowed.store(allowed, std::memory_order_relaxed);
}

void CZVNKolGrenFreeParentDSP::ProcessCore(const float*, double*, int32_t) noexcept
{
}

void CZVNKolGrenFreeParentDSP::EnsureWorkCapacity(int32_t needed)
{
    // Only grows; the new buffers are zeroed and old contents are dropped, so this must not run
    // mid-block.
    if (needed <= workCapacity_)
        return;
    bufA_.reset(new float[needed]());
    bufB_.reset(new float[needed]());
    bufC_.reset(new double[needed]());
    workCapacity_ = needed;
}

void CZVNKolGrenFreeParentDSP::SanitizeInput(float* x, int32_t n) noexcept
{
    constexpr float limit = kInputLimit;
    for (int32_t i = 0; i < n; ++i) {
        const float v = x[i];
        const float held = std::min(std::max(v, -limit), limit);
        // std::max and std::min pass a NaN through unchanged, hence the test; infinities are
        // clamped to the limit.
        x[i] = v == v ? held : 0.0f; // NaN is the one value unequal to itself
    }
}

void CZVNKolGrenFreeParentDSP::ProcessBypassed(float* in[2], float* out[2], float* inMeter, float* outMeter,
                                               int32_t frames) noexcept
{
    // In dual mode both meters show the sum of the two channels.
    const bool dual = GetInputMode() == kInputDual;
    for (int32_t i = 0; i < frames; ++i) {
        float a = std::fabs(in[0][i]);
        float b = std::fabs(in[1][i]);
        if (dual)
            a = b = a + b;
        inMeter[0] = std::max(inMeter[0], a);
        inMeter[1] = std::max(inMeter[1], b);
        out[0][i] = in[0][i];
        out[1][i] = in[1][i];
    }
    outMeter[0] = inMeter[0];
    outMeter[1] = inMeter[1];
    SetMeters(inMeter, outMeter);
    // Speaker and reverb are reset once on entering bypass, so leaving it does not replay an old
    // tail.
    if (wasProcessing_) {
        wasProcessing_ = false;
        speaker_->Reset();
        reverb_->Reset();
    }
}

void CZVNKolGrenFreeParentDSP::ProcessInSlices(float* in[2], float* out[2], float* inMeter, float* outMeter,
                                               int32_t frames) noexcept
{
    const int32_t slice = GetPreparedBlockLength();
    float peakIn[2] = {0.0f, 0.0f};
    float peakOut[2] = {0.0f, 0.0f};
    // Example: a prepared length of 512 and 1300 frames run as 512, 512 and 276; each inner
    // Process zeroes the meters, so their peaks are gathered here.
    for (int32_t done = 0; done < frames; done += slice) {
        float* sliceIn[2] = {in[0] + done, in[1] + done};
        float* sliceOut[2] = {out[0] + done, out[1] + done};
        Process(sliceIn, sliceOut, inMeter, outMeter, std::min(slice, frames - done));
        for (int c = 0; c < 2; ++c) {
            peakIn[c] = std::max(peakIn[c], inMeter[c]);
            peakOut[c] = std::max(peakOut[c], outMeter[c]);
        }
    }
    for (int c = 0; c < 2; ++c) {
        inMeter[c] = peakIn[c];
        outMeter[c] = peakOut[c];
    }
}

void CZVNKolGrenFreeParentDSP::Process(float* in[2], float* out[2], float* inMeter, float* outMeter,
                                       int32_t frames) noexcept
{
    inMeter[0] = inMeter[1] = 0.0f;
    outMeter[0] = outMeter[1] = 0.0f;
    // Fewer than one frame leaves the meters at zero and the output untouched.
    if (frames < 1)
        return;
    if (IsBypassed()) {
        ProcessBypassed(in, out, inMeter, outMeter, frames);
        return;
    }
    if (frames > GetPreparedBlockLength()) {
        ProcessInSlices(in, out, inMeter, outMeter, frames);
        return;
    }

    BeginBlock(frames);
    float* mono = bufA_.get();
    float* scratch = bufB_.get();
    GateAndMixInput(in, mono, scratch, inMeter, frames);
    RunAmplifier(mono, scratch, frames);
    float* signal = ApplyReverb(mono, scratch, frames);
    AddDenormalGuard(signal, frames);
    // The one mono signal feeds both speaker inputs.
    speaker_->Process(signal, signal, out[0], out[1], frames);
    ApplyOutputGain(out, inMeter, outMeter, frames);
}

void CZVNKolGrenFreeParentDSP::BeginBlock(int32_t frames) noexcept
{
    // A block before any reset-apply would run without ring, oversampler
    // choice or tone stack: apply with reset first.
    if (!applied_)
        RaiseApplyResetPending();
    if (frames != countsFrames_) {
        // Before the first reset-apply only the size is recorded; ApplyReset then builds the
        // counts from it.
        if (applied_)
            UpdateBlockCounts(frames, false);
        else
            countsFrames_ = frames;
    }
    ApplyPendingParameters();
    // Tells ProcessBypassed that there are tails to clear.
    wasProcessing_ = true;
}

void CZVNKolGrenFreeParentDSP::GateAndMixInput(float* in[2], float* mono, float* scratch, float* inMeter,
                                               int32_t frames) noexcept
{
    // The host's input is edited in place here.
    SanitizeInput(in[0], frames);
    SanitizeInput(in[1], frames);
    AddDenormalGuard(in[0], frames);
    AddDenormalGuard(in[1], frames);

    float gateInMeter[2] = {0.0f, 0.0f};
    float gateOutMeter[2] = {0.0f, 0.0f};
    // The gate's left output lands in mono and its right output in scratch.
    float* gateOut[2] = {mono, scratch};
    gate_->Process(in, gateOut, gateInMeter, gateOutMeter, frames);
    SetGateClosed(gate_->IsGateClosed());

    // The input meters show each gated channel after the input gain (their
    // sum on both in dual mode); the two channels are then mixed into one.
    const bool dual = GetInputMode() == kInputDual;
    const float leftGain = GetLeftInputGain();
    const float rightGain = GetRightInputGain();
    const float inputGain = inputGain_;
    float* a = mono;
    const float* b = scratch;
    // The peaks stay in locals: kept in the meters, they would be read back
    // after every sample's store to `a`.
    float peakA = inMeter[0], peakB = inMeter[1];
    for (int32_t i = 0; i < frames; ++i) {
        float ma = std::fabs(a[i]) * inputGain;
        float mb = std::fabs(b[i]) * inputGain;
        if (dual)
            ma = mb = ma + mb;
        peakA = std::max(peakA, ma);
        peakB = std::max(peakB, mb);
        // The meters above use the gated channels before the left and right gains; the mix uses
        // them after.
        a[i] = (b[i] * rightGain + a[i] * leftGain) * inputGain;
    }
    inMeter[0] = peakA;
    inMeter[1] = peakB;
}

void CZVNKolGrenFreeParentDSP::RunAmplifier(float* signal, float* scratch, int32_t frames) noexcept
{
    const int32_t factor = currentFactor_;
    float* up = scratch;
    double* core = bufC_.get();

    int32_t m = frames;
    // Either way the amplifier runs on `up`, m samples long (frames x factor when up-sampled).
    if (factor == 1)
        std::memcpy(up, signal, sizeof(float) * static_cast<size_t>(frames));
    else
        m = oversampler_->Up(signal, frames, up);

    // The whole up-sampled block is flushed, not only its first `frames`.
    for (int32_t k = 0; k < m; ++k)
        up[k] = FlushDenormal(up[k]);

    // The two-step path runs when the one-loop path is switched off or declines.
    if (!g_oneSampleLoopAllowed.load(std::memory_order_relaxed) || !ProcessCoreThroughPowerAmp(up, core, m)) {
        ProcessCore(up, core, m);
        powerAmp_->ProcessBlock(core, core, m);
    }
    // The filtered result goes back into `up` as floats.
    BlockDc(core, up, m);

    if (factor == 1)
        std::memcpy(signal, up, sizeof(float) * static_cast<size_t>(frames));
    else
        oversampler_->Down(up, m, signal);
}

void CZVNKolGrenFreeParentDSP::BlockDc(const double* in, float* out, int32_t n) noexcept
{
    // The division by outputScaleDivisor_ is folded into the gain, once per block.
    const double g = dcB0_ / outputScaleDivisor_;
    const double dcA = dcA_;
    const double dcC1 = dcC1_;
    double s = dcState_;
    for (int32_t k = 0; k < n; ++k) {
        const double x = in[k];
        const double y = x * g + s;
        s = x * g * dcC1 - y * dcA;
        out[k] = FlushDenormal(static_cast<float>(y));
    }
    dcState_ = s;
}

float* CZVNKolGrenFreeParentDSP::ApplyReverb(float* dry, float* wet, int32_t frames) noexcept
{
    // Below the threshold the convolver is reset only once, so raising the amount later starts
    // without an old tail.
    if (reverbAmount_ > 0.01f) {
        reverb_->Process(dry, wet, frames);
        reverbResetDone_ = false;
        return wet;
    }
    if (!reverbResetDone_) {
        reverb_->Reset();
        reverbResetDone_ = true;
    }
    return dry;
}

void CZVNKolGrenFreeParentDSP::ApplyOutputGain(float* out[2], float* inMeter, float* outMeter, int32_t frames) noexcept
{
    const float outputGain = outputGain_;
    float pL = 0.0f;
    float pR = 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        out[0][i] *= outputGain;
        out[1][i] *= outputGain;
        pL = std::max(pL, std::fabs(out[0][i]));
        pR = std::max(pR, std::fabs(out[1][i]));
    }
    // outMeter starts at zero in Process, so this is the block's output peak.
    outMeter[0] = std::max(outMeter[0], pL);
    outMeter[1] = std::max(outMeter[1], pR);
    SetMeters(inMeter, outMeter);
    // The larger channel peak goes into the level ring, which spans about one second of blocks.
    SetLevelReport(levelRing_.Add(pL > pR ? pL : pR));
}
