#include "CZVNMesaBoogieDualRectFreeDSP.h"

#include "CpuFeatures.h"

#include "BilinearTransformPoly.h"
#include "CZVNTriodeSimulation.h"
#include "CZVNTubePowerAmps.h"
#include "GainTaper.h"
#include "ToneStack.h"
#include "TubeStageLibrary.h"

#include <platform/FourCC.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr float kChangeThreshold = 0.001f;

std::atomic<bool> g_sampleRunnersAllowed{true};

} // namespace

const std::array<const char*, 5> CZVNMesaBoogieDualRectFreeDSP::kChannelNames = {"OR NORM", "OR CLN", "OR MOD",
                                                                                 "RED NORM", "RED VINT"};

CZVNMesaBoogieDualRectFreeDSP::CZVNMesaBoogieDualRectFreeDSP(double sampleRate, uint32_t blockLength,
                                                             CabinetSimulator* speaker, BlockConvolver* reverb,
                                                             CZVNTubePowerAmps* powerAmp, TubeStageLibrary& library)
    : CZVNKolGrenFreeParentDSP(sampleRate, blockLength, speaker, reverb, powerAmp)
{
    SetName("Rect HiGain");
    SetTypeText("Rect HiGain");
    SetTag(kg::FourCC("kg09"));

    using enum AmpParameter;
    const std::vector<std::string> channels(kChannelNames.begin(), kChannelNames.end());
    const std::vector<std::string> rectifiers{"Semiconductor", "Tube"};
    AddListParameter(PowerAmpType, "Power Amp type", GetPowerAmpNames());
    AddLinearParameter(Presence, "Presence", "%", 0, 100);
    AddLinearParameter(Reverb, "Reverb", "%", 0, 100);
    AddLinearParameter(MasterOutput, "Master Output", "dB", -40, 20);
    AddListParameter(Channel, "Channel", channels);
    AddLinearParameter(Gain, "Gain", "%", 0, 100);
    AddLinearParameter(Bass, "Bass", "%", 0, 100);
    AddLinearParameter(Middle, "Middle", "%", 0, 100);
    AddLinearParameter(Treble, "Treble", "%", 0, 100);
    AddLinearParameter(Volume, "Volume", "%", 0, 100);
    AddListParameter(Rectifier, "Rectifier", rectifiers);
    LoadPreset("Clean");

    for (int32_t i = 0; i < 7; ++i)
        stages_[i] = std::make_unique<CZVNTriodeSimulation>(library.GetTriodeStage(i));
    stage1_ = stages_[1].get();
    stage2_ = stages_[3].get();
    stage4_ = stages_[6].get();
}

CZVNMesaBoogieDualRectFreeDSP::~CZVNMesaBoogieDualRectFreeDSP()
{
    ResetState();
}

const CZVNTriodeSimulation* CZVNMesaBoogieDualRectFreeDSP::GetActiveStage(int32_t position) const noexcept
{
    switch (position) {
    case 0:
        return stage1_;
    case 1:
        return stage2_;
    case 2:
        return stages_[4].get();
    case 3:
        return stage4_;
    default:
        return nullptr;
    }
}

double CZVNMesaBoogieDualRectFreeDSP::GetNetworkC1() const noexcept
{
    return channel_ == 1 ? 82e-12 : 2e-9;
}

double CZVNMesaBoogieDualRectFreeDSP::GetNetworkR1() const noexcept
{
    return channel_ == 1 ? 2.2e6 : 520e3;
}

void CZVNMesaBoogieDualRectFreeDSP::ResetState()
{
    for (double& s : gainS_)
        s = 0.0;
    lpState_ = 0.0;
    for (auto& stage : stages_)
        if (stage)
            stage->ResetState();
    if (kg::ToneStack* tone = GetToneStack())
        tone->Reset();
    ClearDcBlocker();
}

int32_t CZVNMesaBoogieDualRectFreeDSP::ApplyModelParameters(bool reset)
{
    channel_ = static_cast<int32_t>(FindParameter(AmpParameter::Channel)->GetRoundedValue() + 0.1);
    channel_ = std::clamp(channel_, 0, 4);
    gain_.target = static_cast<float>(FindParameter(AmpParameter::Gain)->GetNormalized());
    bass_.target = static_cast<float>(FindParameter(AmpParameter::Bass)->GetNormalized());
    middle_.target = static_cast<float>(FindParameter(AmpParameter::Middle)->GetNormalized());
    treble_.target = static_cast<float>(FindParameter(AmpParameter::Treble)->GetNormalized());
    volume_.target = static_cast<float>(FindParameter(AmpParameter::Volume)->GetNormalized());
    SetRectifierChoice(static_cast<int32_t>(FindParameter(AmpParameter::Rectifier)->GetRoundedValue() + 0.5));

    const double runRate = GetCurrentOversampling() * GetSampleRate();
    if (reset) {
        ResetState();
        for (auto& stage : stages_)
            stage->SetSampleRate(runRate);
        SetOutputScaleDivisor(115.0);
        const double k = 2.0 * runRate;
        const double den = 5.34 + 0.00022712 * k;
        lpB0_ = 4.0 / den;
        lpA1_ = (5.34 - 0.00022712 * k) / den;
        lpC_ = 1.0;
    }

    SetSmoothingTime(0.09f, static_cast<float>(runRate));

    toneSwitch_ = channel_ > 1 ? 1 : 0;
    kg::ToneStack* tone = GetToneStack();
    tone->SetModel(5);
    tone->SetControls(bass_.smoothed, middle_.smoothed, treble_.smoothed, 1.0f, toneSwitch_ != 0);

    if (channel_ == 1) {
        stage1_ = stages_[1].get();
        stage2_ = stages_[3].get();
        stage4_ = stages_[6].get();
    } else {
        stage1_ = stages_[0].get();
        stage2_ = stages_[2].get();
        stage4_ = stages_[5].get();
    }
    CZVNTubePowerAmps* amp = GetPowerAmp();
    amp->SetLowFeedbackResistor(channel_ == 1);
    // The chain hands the presence to the power amplifier right after this
    // call. The control hook routes it too, but only during the next core
    // pass: left to the hook, a channel change (or the first block) would
    // hand the presence over by the old channel's routing, and keep it so
    // until the next apply, which at large blocks may be long in coming.
    SetPresenceToPowerAmp(channel_ < 3);
    SetForceUpdate(true);
    return 0;
}

void CZVNMesaBoogieDualRectFreeDSP::GainNetwork(double t, double c1, double r1, double num[6], double den[6]) noexcept
{
    const double rg1 = std::max(t, 1e-7) * 1e6;
    const double rg2 = 1e6 - rg1;
    const double c2 = 20e-12;
    const double c3 = 1e-9;
    const double r2 = 470e3;
    num[0] = num[1] = num[2] = 0.0;
    num[3] = c1 * c3 * r1 * rg1 * rg2;
    num[4] = rg1 * (c3 * rg2 + c1 * r1);
    num[5] = rg1;
    den[0] = den[1] = 0.0;
    den[2] = c1 * c2 * c3 * r1 * r2 * rg1 * rg2;
    den[3] = c1 * c2 * r1 * (rg1 * r2 + rg2 * r2 + rg2 * rg1) + c2 * c3 * rg2 * (rg1 * r2 + r1 * rg1 + r1 * r2) +
             c1 * c3 * r1 * rg2 * rg1;
    den[4] =
        c3 * rg2 * (r1 + rg1) + c1 * r1 * (rg1 + rg2) + c2 * (rg1 * r2 + rg2 * r2 + rg2 * rg1 + r1 * r2 + r1 * rg1);
    den[5] = rg1 + rg2 + r1;
}

void CZVNMesaBoogieDualRectFreeDSP::UpdateGainFilter() noexcept
{
    gain_.smoothed = SmoothStep(gain_.target, gain_.state);
    const double t = GainTaper(gain_.smoothed);
    double an[6];
    double ad[6];
    GainNetwork(t, GetNetworkC1(), GetNetworkR1(), an, ad);
    double num[6];
    double den[6];
    BilinearTransformPoly(num, den, an, ad, GetCurrentOversampling() * GetSampleRate());
    gainG_ = num[0];
    for (int i = 0; i < 3; ++i) {
        gainB_[i] = num[i + 1] / num[0];
        gainD_[i] = den[i + 1];
    }
}

void CZVNMesaBoogieDualRectFreeDSP::ProcessCore(const float* in, double* out, int32_t n) noexcept
{
    // Each stage's sample loop is one long chain of dependent operations;
    // run sample by sample through the whole chain, the stages' chains
    // overlap. The result is the same as stage after stage over the block.
    if (RenderStagesBySample(in, out, n, nullptr))
        return;

    for (int32_t i = 0; i < n; ++i)
        out[i] = static_cast<double>(in[i]);

    stage1_->ProcessBlock(out, out, n);

    double s1 = gainS_[0];
    double s2 = gainS_[1];
    double s3 = gainS_[2];
    for (int32_t i = 0; i < n; ++i) {
        if (std::fabs(gain_.target - gain_.smoothed) > kChangeThreshold || IsForceUpdate())
            UpdateGainFilter();
        const double u = gainG_ * out[i];
        const double y = u + s1;
        s1 = gainB_[0] * u - gainD_[0] * y + s2;
        s2 = gainB_[1] * u - gainD_[1] * y + s3;
        s3 = gainB_[2] * u - gainD_[2] * y;
        out[i] = y;
    }
    gainS_[0] = s1;
    gainS_[1] = s2;
    gainS_[2] = s3;

    stage2_->ProcessBlock(out, out, n);
    stages_[4]->ProcessBlock(out, out, n);

    double s = lpState_;
    for (int32_t i = 0; i < n; ++i) {
        const double x = out[i];
        const double y = lpB0_ * x + s;
        s = lpC_ * lpB0_ * x - lpA1_ * y;
        out[i] = y;
    }
    lpState_ = s;

    stage4_->ProcessBlock(out, out, n);

    kg::ToneStack* tone = GetToneStack();
    for (int32_t i = 0; i < n; ++i) {
        ControlHook();
        out[i] = tone->ProcessSample(out[i]);
    }
}

bool CZVNMesaBoogieDualRectFreeDSP::ProcessCoreThroughPowerAmp(const float* in, double* out, int32_t n) noexcept
{
    CZVNTubePowerAmps* amp = GetPowerAmp();
    if (amp == nullptr || !amp->CanProcessOnSharedGrids())
        return false;
    return RenderStagesBySample(in, out, n, amp);
}

bool CZVNMesaBoogieDualRectFreeDSP::RenderStagesBySample(const float* in, double* out, int32_t n,
                                                         CZVNTubePowerAmps* amp) noexcept
{
    Runners r = BeginRunners();
    if (!r.IsSupported() || !g_sampleRunnersAllowed.load(std::memory_order_relaxed))
        return false;
    if (CpuFeatures::UseWide())
        ProcessCoreBySampleWide(in, out, n, r, amp);
    else
        ProcessCoreBySample(in, out, n, r, amp);
    r.End();
    return true;
}

void CZVNMesaBoogieDualRectFreeDSP::SetSampleRunnersAllowed(bool allowed) noexcept
{
    g_sampleRunnersAllowed.store(allowed, std::memory_order_relaxed);
}

CZVNMesaBoogieDualRectFreeDSP::Runners CZVNMesaBoogieDualRectFreeDSP::BeginRunners() noexcept
{
    return {stage1_->BeginSamples(), stage2_->BeginSamples(), stages_[4]->BeginSamples(), stage4_->BeginSamples()};
}

bool CZVNMesaBoogieDualRectFreeDSP::Runners::IsSupported() const noexcept
{
    return r1.IsSupported() && r2.IsSupported() && r3.IsSupported() && r4.IsSupported();
}

void CZVNMesaBoogieDualRectFreeDSP::Runners::End() noexcept
{
    r1.End();
    r2.End();
    r3.End();
    r4.End();
}

void CZVNMesaBoogieDualRectFreeDSP::ProcessCoreBySample(const float* in, double* out, int32_t n, Runners& r,
                                                        CZVNTubePowerAmps* amp) noexcept
{
    if (amp != nullptr)
        RunStagesBySample<true>(in, out, n, r, amp);
    else
        RunStagesBySample<false>(in, out, n, r, nullptr);
}

KG_WIDE_TARGET void CZVNMesaBoogieDualRectFreeDSP::ProcessCoreBySampleWide(const float* in, double* out, int32_t n,
                                                                           Runners& r, CZVNTubePowerAmps* amp) noexcept
{
    if (amp != nullptr)
        RunStagesBySample<true>(in, out, n, r, amp);
    else
        RunStagesBySample<false>(in, out, n, r, nullptr);
}

template <bool ThroughPowerAmp>
inline void CZVNMesaBoogieDualRectFreeDSP::RunStagesBySample(const float* in, double* out, int32_t n, Runners& r,
                                                             CZVNTubePowerAmps* amp) noexcept
{
    CZVNTriodeSimulation::SampleRunner& r1 = r.r1;
    CZVNTriodeSimulation::SampleRunner& r2 = r.r2;
    CZVNTriodeSimulation::SampleRunner& r3 = r.r3;
    CZVNTriodeSimulation::SampleRunner& r4 = r.r4;
    // Stage after stage, the whole gain-filter pass ran before the first
    // control hook could clear the forced update: it sees the flag as it is
    // at the start of the block.
    const bool forceGain = IsForceUpdate();
    double s1 = gainS_[0];
    double s2 = gainS_[1];
    double s3 = gainS_[2];
    double lp = lpState_;
    const double lpB0 = lpB0_, lpA1 = lpA1_, lpC = lpC_;
    kg::ToneStack* tone = GetToneStack();
    // Software-pipelined. Each stage's chain of dependent operations runs
    // from its own previous sample, and a stage needs the stage before it
    // on the same sample: step `it` runs stage k on sample it - k, so the
    // stages within one step are independent and the processor overlaps
    // their chains. Every stage (filters, hook and tone stack included)
    // still takes its samples in order with the same arithmetic: the
    // result is bit for bit that of stage after stage.
    //
    // The power amplifier, the longest chain, runs in two halves with
    // stages between them, so that more of the others fit beside it in the
    // processor's window of instructions in flight.
    //
    // With the power amplifier last: rendered after the whole block, it
    // met the control hooks' marks on its network at its first sample only.
    // The hook routes alike every sample of a block, so a later mark carries
    // nothing new, and dropping it gives what the block gave.
    constexpr int32_t kLast = ThroughPowerAmp ? 4 : 3;
    double toStage2 = 0.0, toStage3 = 0.0, toStage4 = 0.0, toPowerAmp = 0.0;
    CZVNTubePowerAmps::Drives drives{0.0, 0.0};
    for (int32_t it = 0; it < n + kLast; ++it) {
        if constexpr (ThroughPowerAmp) {
            if (it >= 4) {
                if (it > 4)
                    amp->DropNetworkMark();
                drives = amp->InverterOnSharedGrids(toPowerAmp);
            }
        }
        if (it >= 3 && it < n + 3) {
            const double v = r4.Step(toStage4);
            ControlHook();
            if constexpr (ThroughPowerAmp)
                toPowerAmp = tone->ProcessSample(v);
            else
                out[it - 3] = tone->ProcessSample(v);
        }
        if (it >= 2 && it < n + 2) {
            const double v = r3.Step(toStage3);
            const double y = lpB0 * v + lp;
            lp = lpC * lpB0 * v - lpA1 * y;
            toStage4 = y;
        }
        if constexpr (ThroughPowerAmp) {
            // The power amplifier's second half: its first half's chain
            // has run beside the stages between.
            if (it >= 4)
                out[it - 4] = amp->PushPullOnSharedGrids(drives);
        }
        if (it >= 1 && it < n + 1)
            toStage3 = r2.Step(toStage2);
        if (it < n) {
            const double v = r1.Step(static_cast<double>(in[it]));
            if (std::fabs(gain_.target - gain_.smoothed) > kChangeThreshold || forceGain)
                UpdateGainFilter();
            const double u = gainG_ * v;
            const double g = u + s1;
            s1 = gainB_[0] * u - gainD_[0] * g + s2;
            s2 = gainB_[1] * u - gainD_[1] * g + s3;
            s3 = gainB_[2] * u - gainD_[2] * g;
            toStage2 = g;
        }
    }
    gainS_[0] = s1;
    gainS_[1] = s2;
    gainS_[2] = s3;
    lpState_ = lp;
}

void CZVNMesaBoogieDualRectFreeDSP::ControlHook()
{
    CZVNTubePowerAmps* amp = GetPowerAmp();
    switch (channel_) {
    case 0:
    case 1:
        tonePresence_ = 0.0f;
        SetPresenceToPowerAmp(true);
        amp->SetFeedbackEnabled(true);
        break;
    case 2:
        tonePresence_ = 1.0f;
        SetPresenceToPowerAmp(true);
        amp->SetFeedbackEnabled(false);
        break;
    default:
        tonePresence_ = GetPresenceValue();
        SetPresenceToPowerAmp(false);
        amp->SetFeedbackEnabled(channel_ != 3);
        break;
    }

    const bool changed = std::fabs(bass_.target - bass_.smoothed) > kChangeThreshold ||
                         std::fabs(middle_.target - middle_.smoothed) > kChangeThreshold ||
                         std::fabs(treble_.target - treble_.smoothed) > kChangeThreshold ||
                         std::fabs(volume_.target - volume_.smoothed) > kChangeThreshold;
    if (!changed && !IsForceUpdate())
        return;
    bass_.smoothed = SmoothStep(bass_.target, bass_.state);
    middle_.smoothed = SmoothStep(middle_.target, middle_.state);
    treble_.smoothed = SmoothStep(treble_.target, treble_.state);
    volume_.smoothed = SmoothStep(volume_.target, volume_.state);
    kg::ToneStack* tone = GetToneStack();
    tone->SetControls(bass_.smoothed, middle_.smoothed, treble_.smoothed, tonePresence_, toneSwitch_ != 0);
    tone->SetOutputLevel(GainTaper(volume_.smoothed));
    SetForceUpdate(false);
}
