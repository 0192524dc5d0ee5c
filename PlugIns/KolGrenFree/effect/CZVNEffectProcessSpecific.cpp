/*
 * Builds one amplifier process and runs its controls, editor and input-level learning. Each
 * process holds a count in process-wide resources (tube stage library, speaker and microphone
 * response sets): the first process creates them and the last one frees them. The constructor
 * builds the cabinet, reverb, power amp and DSP model around these resources, and the destructor
 * tears them down in reverse order. Host control changes go through SetControlValue into DSP
 * parameters and then into the base class; the plug-in interface's GetParameter, SetParameter and
 * SyncAllParameters reuse that path. On the render thread LearnInputLevel runs the DSP, publishes
 * meter peaks and, while learning, posts input-level changes and the run's end through atomics
 * that Idle applies on the main thread.
 */
#include "CZVNEffectProcessSpecific.h"

#include "BlockConvolver.h"
#include "CPluginControl_Linear.h"
#include "CPluginControl_OnOff.h"
#include "CZVNEffectGroupSpecific.h"
#include "CZVNMesaBoogieDualRectFreeDSP.h"
#include "CZVNPlistDocument.h"
#include "CZVNTubePowerAmps.h"
#include "CabinetSimulator.h"
#include "ControlValueMapping.h"
#include "CDAEError.h"
#include "CNoResourceView.h"
#include "CProcessControlView.h"
#include "DefaultControlWindow.h"
#include "GenericWindowViewTypes.h"
#include "CZVNEffectCustomUIInit.h"
#include "CZVNEffectView.h"
#include "IEffectCustomUI.h"
#include "hostlibs/HostPort.h"
#include "hostlibs/HostStartPreset.h"
#include "hostlibs/HostWindowPreference.h"
#include "CProcessGroupInterface.h"
#include "IRSets.h"
#include "SystemUtil.h"
#include "TubeStageLibrary.h"

#include <platform/FourCC.h>

#include <algorithm>
#include <cmath>
#include <set>

using Amp = CZVNKolGrenFreeParentDSP;

namespace {

/** What every process of the library shares: created by the first process,
 *  deleted with the last. [main thread] */
struct SharedResources {
    int32_t instanceCount = 0;
    std::unique_ptr<TubeStageLibrary> library;
    std::shared_ptr<SpeakerIRSet> speakers;
    std::shared_ptr<MicIRSet> mics;
    /** Why the response files cannot be used although they are there (empty
     *  when they load); told to the user once per loading of the sets. */
    std::string rejectedFiles;
};

SharedResources& Shared()
{
    // Built on the first call and shared by every process in the library.
    static SharedResources shared;
    return shared;
}

// Splits a normalized value into thirds: 0.2 gives 0, 0.5 gives 1, and 0.7 or 1.0 gives 2.
int32_t BandIndex(float v) noexcept
{
    if (v < 0.33333334f)
        return 0;
    if (v < 0.6666667f)
        return 1;
    return 2;
}

} // namespace

CZVNEffectProcessSpecific::CZVNEffectProcessSpecific()
{
    SharedResources& shared = Shared();
    // The count is taken before the try block, whose exceptions are all caught, so the constructor
    // always completes and the destructor gives the count back.
    ++shared.instanceCount;
    counted_ = true;
    irFolder_ = CZVNEffectGroupSpecific::ImpulseResponseFolder();
    datFolder_ = CZVNEffectGroupSpecific::DataFolder();

    try {
        if (!shared.library)
            shared.library = std::make_unique<TubeStageLibrary>(datFolder_);
        // Each process raises the model use here and lowers it in the destructor; UpdateTableUse
        // follows both changes.
        shared.library->RaiseModelUse();
        shared.library->UpdateTableUse();
        // The response sets are made once per life of the shared resources; if either set is
        // missing, both are remade.
        if (!shared.speakers || !shared.mics) {
            shared.speakers = std::make_shared<SpeakerIRSet>(irFolder_, 2);
            shared.mics = std::make_shared<MicIRSet>(irFolder_, 1);
            // Read the files now: one that is there but rejected would
            // otherwise leave the cabinet convolving with silence.
            if (shared.speakers->AllFilesPresent() && shared.mics->AllFilesPresent()) {
                shared.speakers->SetSampleRate(Amp::kBuildSampleRate);
                shared.mics->SetSampleRate(Amp::kBuildSampleRate);
                shared.rejectedFiles = shared.speakers->LoadErrors() + shared.mics->LoadErrors();
                // Only the process that loads the sets shows the message, so it appears once per
                // loading.
                if (!shared.rejectedFiles.empty())
                    ShowMessageBox(nullptr, kRejectedResponseCaption,
                                   std::string(kRejectedResponseText) + shared.rejectedFiles, 1, 0);
            }
        }

        // Later processes read the same rejection list, so every process agrees on whether the
        // cabinet uses the response sets.
        cabinetLoaded_ =
            shared.speakers->AllFilesPresent() && shared.mics->AllFilesPresent() && shared.rejectedFiles.empty();
        if (cabinetLoaded_)
            cabinet_ = std::make_unique<CabinetSimulator>(shared.speakers, shared.mics, Amp::kBuildSampleRate,
                                                          CabinetSimulator::kUnusedValue);
        else
            cabinet_ = std::make_unique<CabinetSimulator>(1);

        reverb_ = std::make_unique<BlockConvolver>(true);
        reverb_->SetDryGain(1.0f);
        powerAmp_ = std::make_unique<CZVNTubePowerAmps>(*shared.library, datFolder_);
        // The model keeps raw pointers to the cabinet, reverb and power amp owned by this process,
        // which is what fixes the teardown order in the destructor.
        auto model = std::make_unique<CZVNMesaBoogieDualRectFreeDSP>(Amp::kBuildSampleRate, Amp::kBuildBlockLength,
                                                                     cabinet_.get(), reverb_.get(), powerAmp_.get(),
                                                                     *shared.library);
        model->PrepareBlockLength(Amp::kLongestHostBlock);
        SetModel(std::move(model));
        if (CZVNPlistDocument* document = GetPresetDocument())
            document->LoadPresets(*GetAmpModel());
        GetAmpModel()->RaiseApplyResetPending();
    } catch (const std::exception&) {
        // Without a DSP the render entries leave the host's buffers as they
        // are; the process still answers the host.
        DestroyAlgorithms();
    }
    // Runs whether or not building threw, and only when a custom UI already exists.
    if (!cabinetLoaded_ && GetCustomUI() != nullptr)
        GetCustomUI()->ReportSpeakerFilesMissing();
}

CZVNEffectProcessSpecific::~CZVNEffectProcessSpecific()
{
    // The generic window and the custom UI were both built with this process, so they go before
    // the DSP they reach through it.
    genericWindow_.reset();
    SetCustomUI(nullptr);
    ReleaseHostResources();
    // The model clones stages of the shared library and uses the cabinet,
    // reverb and power amplifier: it goes first.
    DestroyAlgorithms();
    powerAmp_.reset();
    reverb_.reset();
    cabinet_.reset();

    SharedResources& shared = Shared();
    if (counted_) {
        --shared.instanceCount;
        if (shared.library) {
            shared.library->LowerModelUse();
            shared.library->UpdateTableUse();
        }
        // The last process frees the shared resources; clamping the count at 0 keeps it from going
        // negative.
        if (shared.instanceCount <= 0) {
            shared.instanceCount = 0;
            shared.speakers.reset();
            shared.mics.reset();
            shared.rejectedFiles.clear();
            shared.library.reset();
        }
    }
}

int32_t CZVNEffectProcessSpecific::GetInstanceCount()
{
    return Shared().instanceCount;
}

uint32_t CZVNEffectProcessSpecific::MakeControlIdFromName(const std::string& name)
{
    // Only the first four characters count: "Bass1" and "Bass2" both give the id of "Bass", "Lo"
    // becomes "Loxx", and an empty name gives "xxxx".
    std::string padded = name;
    while (padded.size() < 4)
        padded.push_back('x');
    uint32_t id = 0;
    for (int i = 0; i < 4; ++i)
        id |= static_cast<uint32_t>(static_cast<uint8_t>(padded[static_cast<size_t>(i)])) << (8 * i);
    return id;
}

void CZVNEffectProcessSpecific::CreateControls()
{
    // The four fixed ids are reserved first, so no parameter name can take one of them.
    std::set<uint32_t> used = {kg::FourCC("bypa"), kg::FourCC("impt"), kg::FourCC("qual"), kg::FourCC("lern")};
    AddControl(new CPluginControl_OnOff(kg::FourCC("bypa"), "Bypass\nBypass", 0, true));
    AddControl(new CPluginControl_Linear(kg::FourCC("impt"), "Input\nInput", 0.0, 1.0, 0.0, 0.0, true));
    AddControl(new CPluginControl_Linear(kg::FourCC("qual"), "Quality\nQuality", 0.0, 1.0, 0.0, 0.0, true));
    AddControl(new CPluginControl_OnOff(kg::FourCC("lern"), "Learn\nLearn", 0, true));
    if (CZVNMesaBoogieDualRectFreeDSP* dsp = GetAmpModel()) {
        for (const auto& [id, parameter] : dsp->GetParameters()) {
            const std::string& name = parameter->GetName();
            // Settings chunks store values by control id: names that share
            // their first four characters must not share an id, or their
            // values would be lost on recall.
            uint32_t controlId = MakeControlIdFromName(name);
            // On a collision, the first two characters plus two digits from the parameter id are
            // tried, counting up. For id 7 and name "Bass2" the candidate is "Ba07", then "Ba08".
            // The digits wrap after 99.
            for (int32_t n = id; used.count(controlId) != 0; ++n)
                controlId = MakeControlIdFromName(
                    name.substr(0, std::min<size_t>(name.size(), 2)).append(std::to_string(100 + n % 100).substr(1)));
            used.insert(controlId);
            AddControl(new CPluginControl_Linear(controlId, name.c_str(), 0.0, 1.0, 0.0,
                                                 parameter->GetDefaultNormalized(), true));
        }
    }
    // The start preset is selected after every control exists, so SyncAllParameters inside
    // SelectPreset has controls to write.
    RegisterMIDIClient();
    if (const std::string preset = HostStartPreset(); !preset.empty())
        SelectPreset(preset);
}

int32_t CZVNEffectProcessSpecific::SetControlValue(int32_t index, int32_t value)
{
    const float v = ControlValueToFloat(value);
    CZVNMesaBoogieDualRectFreeDSP* dsp = GetAmpModel();
    // Indices outside the DSP range, or a process without a DSP, skip straight to the suppression
    // check and the base class.
    if (dsp != nullptr && index >= ParameterId(kFirstAmpSwitch) && index <= ParameterId(kLastDspParameter)) {
        switch (index) {
        case ParameterId(AmpParameter::Bypass):
            // A normalized value of 0.5 or more rounds to 1 and turns bypass on.
            dsp->SetBypass(static_cast<int32_t>(v + 0.5f) == 1);
            break;
        case ParameterId(AmpParameter::Input):
            inputMode_ = BandIndex(v);
            dsp->SetInputMode(inputMode_);
            break;
        case ParameterId(AmpParameter::Quality): {
            qualityIndex_ = BandIndex(v);
            // Band 0 gives factor 1, band 1 gives 2 and band 2 gives 4.
            const int32_t factor = qualityIndex_ == 2 ? 4 : qualityIndex_ + 1;
            // Only a changed factor raises a reset, so resending the same quality leaves the DSP
            // running as it is.
            if (factor != dsp->GetRequestedOversampling()) {
                dsp->SetRequestedOversampling(factor);
                dsp->RaiseApplyResetPending();
            }
            break;
        }
        case ParameterId(AmpParameter::Learn): {
            const bool on = v > 0.5f;
            // A Learn end still waiting for Idle is cleared, so it cannot switch off the run that
            // starts now.
            if (on)
                pendingLearnEnd_.store(false, std::memory_order_release);
            // Only a change from off starts a run; Learn sent again while on
            // (automation, a restored chunk) keeps the run going.
            if (!learn_.exchange(on, std::memory_order_acq_rel) && on)
                learnRun_.fetch_add(1, std::memory_order_release);
            dsp->SetLearn(on);
            break;
        }
        default:
            // Any other index in range is a DSP parameter whose id equals the control index; the
            // speaker-change notice is raised before its value is set.
            dsp->RaiseSpeakerChangedFor(index);
            if (CZVNDSPParameter* parameter = dsp->FindParameter(index))
                parameter->SetNormalized(v);
            break;
        }
    }
    // The flag is set by ApplyControlValue: the DSP already has the value from above, so the base
    // class is skipped and 0 is answered.
    if (suppressLibraryUpdate_) {
        suppressLibraryUpdate_ = false;
        return 0;
    }
    return CZVNEffectProcess::CProcess::SetControlValue(index, value);
}

void CZVNEffectProcessSpecific::ApplyControlValue(int32_t index)
{
    // Reads the control's current value back and sends it through SetParameter, which ends in
    // SetControlValue with the flag set.
    const double f = GetParameter(index);
    suppressLibraryUpdate_ = true;
    SetParameter(index, static_cast<float>(f));
    // An index that SetParameter ignores leaves the flag to the next call.
    suppressLibraryUpdate_ = false;
}

int32_t CZVNEffectProcessSpecific::Draw(Rect* rect)
{
    // While a generic window exists it takes drawing, clicks and keys even before it has a window,
    // and the base editor is never reached.
    if (genericWindow_ != nullptr) {
        if (genericWindow_->GetWindow() != nullptr)
            genericWindow_->Redraw(rect);
        return 0;
    }
    return CZVNEffectProcess::Draw(rect);
}

int32_t CZVNEffectProcessSpecific::MouseDown(EventRecord* event)
{
    if (genericWindow_ != nullptr) {
        if (event != nullptr && genericWindow_->GetWindow() != nullptr)
            genericWindow_->MouseDown(*event);
        return 0;
    }
    return CZVNEffectProcess::MouseDown(event);
}

int32_t CZVNEffectProcessSpecific::KeyDown(EventRecord* event, uint8_t* handled)
{
    if (genericWindow_ != nullptr) {
        bool used = false;
        if (event != nullptr && genericWindow_->GetWindow() != nullptr)
            genericWindow_->KeyDown(*event, &used);
        // The answer tells the host whether the generic window used the key.
        if (handled != nullptr)
            *handled = used ? 1 : 0;
        return 0;
    }
    return CZVNEffectProcess::KeyDown(event, handled);
}

int32_t CZVNEffectProcessSpecific::ShowControlValue(int32_t index, int32_t value)
{
    if (genericWindow_ != nullptr) {
        uint32_t id = 0;
        // The control's id finds its view in the generic window, whose editors then reread the
        // value.
        GetControlID(index, &id);
        if (auto* view = dynamic_cast<CControlView*>(genericWindow_->FindViewByID(id)))
            view->RefreshEditors();
    }
    if (IEffectCustomUI* ui = GetCustomUI()) {
        ui->PassControlValue(index, value);
        ui->ResumeDisplay();
    }
    return 0;
}

int32_t CZVNEffectProcessSpecific::SetSampleRate(int32_t rate)
{
    // The base class handles the rate and its result is answered; the DSP only receives a request
    // for the new rate.
    const int32_t result = CProcess::SetSampleRate(rate);
    if (CZVNMesaBoogieDualRectFreeDSP* dsp = GetAmpModel())
        dsp->RequestSampleRate(static_cast<double>(rate));
    return result;
}

IEffectCustomUI* CZVNEffectProcessSpecific::EnsureCustomUI()
{
    // The custom UI is made once and handed to SetCustomUI; the destructor releases it with
    // SetCustomUI(nullptr).
    if (GetCustomUI() == nullptr)
        SetCustomUI(new CZVNEffectCustomUIInit(this));
    return GetCustomUI();
}

bool CZVNEffectProcessSpecific::HostWantsGenericWindow()
{
    const HostCallbackProc host = CProcessGroupInterface::GetHostCallback();
    int32_t wanted = 0;
    // The host needs a callback, a zero answer and a nonzero flag to get the generic window; any
    // nonzero answer gives the custom editor.
    return host != nullptr &&
           host(kg::hostlibs::kHostGenericWindowRequest, nullptr, reinterpret_cast<HostHandle>(&wanted)) == 0 &&
           wanted != 0;
}

std::string CZVNEffectProcessSpecific::HostStartPreset()
{
    const HostCallbackProc host = CProcessGroupInterface::GetHostCallback();
    kg::hostlibs::HostPresetName name;
    if (host == nullptr ||
        host(kg::hostlibs::kHostStartPresetRequest, nullptr, reinterpret_cast<HostHandle>(&name)) != 0)
        return {};
    // The last byte is forced to a terminator, so a name that fills the buffer still ends inside
    // it.
    name.text[sizeof name.text - 1] = '\0';
    return name.text;
}

bool CZVNEffectProcessSpecific::SelectPreset(const std::string& name)
{
    CZVNMesaBoogieDualRectFreeDSP* dsp = GetAmpModel();
    if (dsp == nullptr || !dsp->LoadPreset(name))
        return false;
    // The DSP takes the preset at its next block; SyncAllParameters then copies each parameter's
    // normalized value into the host's controls.
    dsp->RaiseApplyPending();
    SyncAllParameters();
    return true;
}

CPlugInView* CZVNEffectProcessSpecific::GenericWindow()
{
    // The host is asked only once per process; a refusal is remembered, and later calls answer
    // null without asking again.
    if (!genericAsked_) {
        genericAsked_ = true;
        if (HostWantsGenericWindow()) {
            // The view types are registered before the window is built, since it is built from
            // them.
            GenericWindowViewTypes::Register();
            genericWindow_.reset(BuildDefaultControlWindow(this, nullptr, nullptr));
            // Opening binds its editors to control views of their ids.
            genericWindow_->Initialize();
        }
    }
    return genericWindow_.get();
}

int32_t CZVNEffectProcessSpecific::GetViewSize(Rect* out)
{
    if (CPlugInView* generic = GenericWindow()) {
        if (out != nullptr)
            generic->GetRect(out);
        return 0;
    }
    // With no rectangle to fill, 0 is answered before the custom UI would be made.
    if (out == nullptr)
        return 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    EnsureCustomUI()->GetEditorRect(&left, &top, &right, &bottom);
    *out = Rect{top, left, bottom, right};
    return 0;
}

CPlugInView* CZVNEffectProcessSpecific::CreatePlugInView()
{
    // In no-view mode there is no editor at all.
    if (IsNoViewMode())
        return nullptr;
    if (GenericWindow() != nullptr)
        return CCustomView::Create(); // the generic window is drawn instead
    try {
        IEffectCustomUI* ui = EnsureCustomUI();
        int16_t left = 0, top = 0, right = 0, bottom = 0;
        ui->GetEditorRect(&left, &top, &right, &bottom);
        const int16_t width = int16_t(right - left), height = int16_t(bottom - top);
        auto root = std::make_unique<CNoResourceView>();
        root->SetSize(width, height);
        auto* effectView =
            dynamic_cast<CZVNEffectView*>(root->AddViewFromText("!NoUIView[('NoID')]", 0, 0, width, height, false));
        if (effectView == nullptr)
            return nullptr;
        effectView->SetCustomUI(ui);
        // The caller owns the root only on success; either kind of exception answers null.
        return root.release();
    } catch (const std::exception&) {
        return nullptr;
    } catch (const CDAEError&) {
        return nullptr;
    }
}

int32_t CZVNEffectProcessSpecific::ConnectControlViews(OpaqueGrafPtr* port)
{
    // The base class binds its views first; its result is answered in both branches.
    const int32_t result = CZVNEffectProcess::ConnectControlViews(port);
    if (CPlugInView* generic = GenericWindow()) {
        generic->SetWindow(port);
        int16_t count = 0;
        GetNumControls(&count);
        // Control indices run from 1 to the count. Each control's view, found by id, is attached
        // to this process and its index when binding, and to null and 0 when unbinding.
        for (int32_t index = 1; index <= count; ++index) {
            uint32_t id = 0;
            GetControlID(index, &id);
            if (auto* view = dynamic_cast<CProcessControlView*>(generic->FindViewByID(id)))
                view->AttachControl(port != nullptr ? this : nullptr, port != nullptr ? index : 0, true);
        }
        if (port != nullptr)
            generic->Activate();
        else
            generic->Deactivate();
        return result;
    }
    if (IEffectCustomUI* ui = GetCustomUI()) {
        // The library view read the window's origin when it was attached.
        if (port != nullptr)
            ui->AttachWindow(digiext::GetPortWindow(port), GetView() != nullptr ? GetView()->GetWindowOrigin().v
                                                                                : digiext::GetPortOriginVertical(port));
        else
            ui->DetachWindow();
    }
    return result;
}

double CZVNEffectProcessSpecific::GetParameter(int32_t index)
{
    // Indices past the last DSP parameter read as 0.
    if (index > ParameterId(kLastDspParameter))
        return 0.0;
    int32_t value = 0;
    CProcess::GetControlValue(index, &value);
    return ControlValueToFloat(value);
}

void CZVNEffectProcessSpecific::SetParameter(int32_t index, float value)
{
    // Indices past the last DSP parameter are ignored and never reach SetControlValue.
    if (index > ParameterId(kLastDspParameter))
        return;
    SetControlValue(index, FloatToControlValue(value));
}

void CZVNEffectProcessSpecific::SyncAllParameters()
{
    CZVNMesaBoogieDualRectFreeDSP* dsp = GetAmpModel();
    if (dsp == nullptr)
        return;
    const int32_t first = ParameterId(kFirstDspParameter);
    // Parameter ids run from the first DSP id through that id plus the count minus one; ids the
    // DSP does not find are skipped.
    for (int32_t id = first; id < first + dsp->GetParameterCount(); ++id) {
        if (CZVNDSPParameter* parameter = dsp->FindParameter(id))
            SetParameter(id, static_cast<float>(parameter->GetNormalized()));
    }
}

int32_t CZVNEffectProcessSpecific::Idle()
{
    // Each exchange clears its flag as it reads it, so a learned change is applied at most once.
    // If learning posts two levels between idles, only the later one is applied. SetControlValue
    // here is this class's own, so the value also reaches the base class.
    if (pendingInputLevelSet_.exchange(false, std::memory_order_acq_rel))
        SetControlValue(kInputLevelId, pendingInputLevel_.load(std::memory_order_acquire));
    // Setting Learn to 0 goes through the Learn case, where learn_ is already false, so no new run
    // starts.
    if (pendingLearnEnd_.exchange(false, std::memory_order_acq_rel))
        SetControlValue(ParameterId(AmpParameter::Learn), FloatToControlValue(0.0f));
    const int32_t result = CZVNEffectProcess::Idle();
    // The generic window's views get the idle calls the editor gets from
    // here: a text editor blinks its caret at idle. A control view's idle
    // runs this idle again; that inner call leaves the window alone.
    if (genericWindow_ != nullptr && genericWindow_->GetWindow() != nullptr && !inWindowIdle_) {
        // The flag stops the nested idle that a control view sets off; the catch clears it before
        // rethrowing, so the window is not blocked from later idles.
        inWindowIdle_ = true;
        try {
            genericWindow_->Idle(0);
        } catch (...) {
            inWindowIdle_ = false;
            throw;
        }
        inWindowIdle_ = false;
    }
    return result;
}

float CZVNEffectProcessSpecific::LearnStep(float p, bool clippedBefore) noexcept
{
    // Clipping lowers the level by 1.2 times its dB, at most 6: p = 2 is 6.02 dB, times 1.2 is
    // 7.22, so the step is -6; p = 1.1 gives about -0.99.
    if (p > 1.0f) {
        const float db = static_cast<float>(20.0 * std::log10(static_cast<double>(p)));
        return -std::min(db * 1.2000000476837158f, 6.0f);
    }
    // A quiet level raises the level by the distance of 1.25·p from 0 dB. For p = 0.7 that is
    // 1.16; p = 0.4 gives 6.02, capped to 3; p = 0.05 gives 24.08, above 15, so 18.06; p = 0.8
    // gives 0.
    if (p > 0.0f && !clippedBefore) {
        const float x = std::fabs(static_cast<float>(20.0 * std::log10(1.25 * static_cast<double>(p))));
        if (x > 15.0f)
            return 0.75f * x;
        if (x >= 3.0f)
            return 3.0f;
        return x;
    }
    // Silence, or any quiet block after the run has clipped, leaves the level alone.
    return 0.0f;
}

void CZVNEffectProcessSpecific::PostLearnedInputLevel(int32_t controlValue) noexcept
{
    // The value is stored before the flag, so Idle's acquiring exchange of the flag also sees the
    // value.
    pendingInputLevel_.store(controlValue, std::memory_order_release);
    pendingInputLevelSet_.store(true, std::memory_order_release);
}

bool CZVNEffectProcessSpecific::ReadPanelLevels(std::array<float, 4>& levels) const noexcept
{
    // False until the render thread has published its first block.
    if (!panelLevelsValid_.load(std::memory_order_acquire))
        return false;
    for (size_t i = 0; i < 4; ++i)
        levels[i] = panelLevels_[i].load(std::memory_order_relaxed);
    return true;
}

void CZVNEffectProcessSpecific::PostLearnEnd() noexcept
{
    pendingLearnEnd_.store(true, std::memory_order_release);
}

void CZVNEffectProcessSpecific::LearnInputLevel(float* in[2], float* out[2], int32_t frames) noexcept
{
    CZVNMesaBoogieDualRectFreeDSP* dsp = GetAmpModel();
    if (dsp == nullptr)
        return;
    // The DSP runs for every block, learning or not.
    dsp->Process(in, out, inMeters_, outMeters_, frames);
    const float peaks[4] = {inMeters_[0], inMeters_[1], outMeters_[0], outMeters_[1]};
    for (size_t i = 0; i < 4; ++i)
        panelLevels_[i].store(peaks[i], std::memory_order_relaxed);
    // The valid flag is released after the four peaks, so a reader that sees it also sees them.
    panelLevelsValid_.store(true, std::memory_order_release);
    const float p = dsp->GetLevelReport();

    // Outside a run, the run state is reset, so the next run starts with no clipping and a zero
    // counter.
    if (!learn_.load(std::memory_order_acquire)) {
        clippedDuringLearn_ = false;
        learnCounter_ = 0;
        return;
    }
    const uint32_t run = learnRun_.load(std::memory_order_acquire);
    // A run number changed since the last block means Learn was turned on again, even if it went
    // off and on between blocks; that run starts afresh.
    if (run != learnRunSeen_) {
        learnRunSeen_ = run;
        clippedDuringLearn_ = false;
        learnCounter_ = 0;
    }
    if (p >= 1.0f || (p > 0.0f && !clippedDuringLearn_))
        dsp->SetClipIndicator(1, 1.0f);

    // Without the input-level parameter, lo and hi are 0 and no step is applied below.
    CZVNDSPParameter* level = dsp->FindParameter(kInputLevelId);
    const float lo = level != nullptr ? static_cast<float>(level->GetMinimum()) : 0.0f;
    const float hi = level != nullptr ? static_cast<float>(level->GetMaximum()) : 0.0f;
    const bool clipped = p > 1.0f;
    const float step = LearnStep(p, clippedDuringLearn_);
    if (clipped)
        clippedDuringLearn_ = true;
    if (step != 0.0f && level != nullptr) {
        // A list-curve parameter steps from its rounded value, so steps start from the shown
        // entry.
        const double display = level->GetCurve() == CZVNDSPParameter::kCurveList
                                   ? static_cast<double>(level->GetRoundedValue())
                                   : level->GetValue();
        float target = static_cast<float>(display) + step;
        // Clipping can only lower the target, so only the minimum bounds it; a quiet step is
        // bounded by the maximum. For example, a display of 4 plus a step of 3 gives 7, which is
        // then limited to hi.
        if (clipped)
            target = std::max(target, lo);
        else
            target = std::min(target, hi);
        // The value goes through the control encoding and back, so the DSP parameter and the
        // control posted to Idle carry exactly the same value.
        const int32_t controlValue = FloatToControlValue(static_cast<float>(level->ToNormalized(target)));
        // The DSP side of SetControlValue(kInputLevelId, ...) here; the library's control
        // follows on the main thread.
        level->SetNormalized(ControlValueToFloat(controlValue));
        dsp->RaiseApplyPending();
        PostLearnedInputLevel(controlValue);
    }
    if (p != 0.0f)
        dsp->SetSignalSeen(true);

    // The counter counts learning blocks: with a learn length of 100, the run ends on block 101.
    // learn_ is cleared here at once, and Idle later turns the Learn control off.
    if (++learnCounter_ > dsp->GetLearnLengthBlocks()) {
        learnCounter_ = 0;
        learn_.store(false, std::memory_order_release);
        dsp->SetLearn(false);
        PostLearnEnd();
    }
}
