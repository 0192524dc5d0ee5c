/*
 * Runs one VST 2 effect, loaded from a shared library, as a processing unit. The entry procedure
 * gives the AEffect record, which is kept in effect_, and every opcode reaches that record through
 * Dispatch. OpenUnit checks the record, opens it, claims the stored values and hands over the
 * program, then the chunk, then the parameters; Terminate closes the editor and the effect and
 * releases the library. Process and SetParameter run inside a users_ scope. Main-thread changes to
 * the buses or the mains first clear ready_ and wait for those users to leave (Quiesce). Each
 * configuration passes through AdoptConfiguration, which also publishes bypass to the audio
 * thread.
 */
#include "CZVNVST2PlugIn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNDataEvent.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ZVNEditorWindow.h"
#include "ZVNStoredPlugInValues.h"
#include "HostCallback.h"
#include "ZVNEventVocabulary.h"
#include "ZVNHostAudioInfo.h"
#include "ZVNKeyAddress.h"
#include "ZVNTimerClient.h"
#include "vst/Vst2Abi.h"
#include "platform/SharedLibrary.h"

using namespace vst2;

namespace {

// Period of the idle timer, which is started when an editor attaches and stopped when it closes.
constexpr int32_t kIdleIntervalMs = 100;
/** effGetChunk / effSetChunk index of a program chunk (what SaveState takes). */
constexpr int32_t kProgramChunk = 1;
/** Text buffers handed to the plug-in: far above the interface's lengths,
 *  which many plug-ins overrun. */
constexpr size_t kTextBufferSize = 512;
// Answered by the name queries while no effect is loaded.
constexpr char kNotInitialized[] = "Not Initialized";

} // namespace

CZVNVST2PlugIn::CZVNVST2PlugIn(std::unique_ptr<kg::platform::SharedLibrary> library, PluginEntryProc entry,
                               std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNAudioPlugInUnit(std::move(controller), std::move(name)), library_(std::move(library)),
      entry_(entry)
{
    // The timer is made here and is only started once an editor is open.
    idleTimer_ = std::make_unique<ZVNTimerClient>(this, kIdleIntervalMs);
    // The registration is undone in the destructor before Terminate runs.
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kFxModuleEvent});
    // OpenUnit tries this again; after the first success the lookup returns at once.
    FindHostAudioInfo();
}

CZVNVST2PlugIn::~CZVNVST2PlugIn()
{
    // The timer and the controller registration go first, so that neither can call into the unit
    // while Terminate closes the effect.
    idleTimer_.reset();
    UnregisterFromController();
    Terminate();
    effectConfiguration_.reset();
}

void CZVNVST2PlugIn::FindHostAudioInfo()
{
    if (hostInfo_)
        return;
    const auto controller = GetController();
    if (!controller)
        return;
    if (auto* host = dynamic_cast<CZVNVSTHost*>(controller->FindModule(kZVNPlugInHostName)))
        hostInfo_ = host->GetAudioInfo();
}

void CZVNVST2PlugIn::Quiesce()
{
    // With ready_ false, Process returns early; the wait then lets any Process or SetParameter
    // that is already inside a scope finish.
    ready_.store(false);
    users_.WaitUntilIdle();
}

bool CZVNVST2PlugIn::IsIdleTimerRunning() const
{
    return idleTimer_ && idleTimer_->IsRunning();
}

intptr_t CZVNVST2PlugIn::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    AEffect* effect = effect_.load();
    // Every opcode sent without an effect answers 0, which callers read as a failure or as no
    // answer.
    return effect != nullptr ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

std::string CZVNVST2PlugIn::DispatchText(int32_t opcode, int32_t index)
{
    std::array<char, kTextBufferSize> text{};
    Dispatch(opcode, index, 0, text.data());
    // The buffer starts zeroed and its last byte is forced to the terminator, so an unterminated
    // string from the plug-in still yields at most 511 characters.
    text.back() = '\0';
    return text.data();
}

// ---- processing unit ----

int32_t CZVNVST2PlugIn::StartUnit()
{
    return Resume();
}

int32_t CZVNVST2PlugIn::Stop()
{
    return Suspend();
}

int32_t CZVNVST2PlugIn::ChangeMains(intptr_t on)
{
    // Off is only sent to a plug-in that is on: a plug-in never switched on
    // has nothing to switch off.
    if (on == 0 && !mainsOn_)
        return 0;
    // On is sent each time, even to a plug-in that is already on; mainsOn_ only records whether an
    // off is owed.
    Dispatch(effMainsChanged, 0, on);
    mainsOn_ = on != 0;
    return 0;
}

int32_t CZVNVST2PlugIn::SwitchMainsQuiesced(intptr_t on)
{
    Quiesce();
    // Without an effect, ready_ stays false, so Process keeps out until a later switch or
    // SetAudioProperties succeeds.
    if (effect_.load() == nullptr)
        return 1;
    ChangeMains(on);
    ready_.store(true);
    return 0;
}

int32_t CZVNVST2PlugIn::Suspend()
{
    return SwitchMainsQuiesced(0);
}

int32_t CZVNVST2PlugIn::Resume()
{
    return SwitchMainsQuiesced(1);
}

int32_t CZVNVST2PlugIn::SetAudioProperties(CZVNAudioPropertiesCfg properties)
{
    // The audio thread keeps out until the new buses are complete: it never
    // sees a bus that is being freed or one that is half built.
    Quiesce();
    const double rate = properties.GetSampleRate();
    // A negative buffer size becomes 0 frames.
    const int32_t frames = std::max<int32_t>(properties.GetBufferSize(), 0);
    inputBus_.reset();
    outputBus_.reset();
    inputPointers_.clear();
    outputPointers_.clear();
    auto input = std::make_unique<CZVNAudioBus<float>>(0, rate);
    auto output = std::make_unique<CZVNAudioBus<float>>(1, rate);
    AEffect* effect = effect_.load();
    // Without an effect the empty buses are still installed and 1 is answered; ready_ stays false.
    if (effect == nullptr) {
        inputBus_ = std::move(input);
        outputBus_ = std::move(output);
        return 1;
    }
    // The effect is switched off while the buses, rate and block size change, and on again only
    // after all three.
    ChangeMains(0);
    // Channel counts come from the effect's numInputs and numOutputs, clamped at zero, not from
    // the buses that are processed.
    input->Resize(std::max(effect->numInputs, 0), frames, frames);
    output->Resize(std::max(effect->numOutputs, 0), frames, frames);
    // The pointer arrays are sized here, so Process fills them without allocating.
    inputPointers_.resize(size_t(input->GetChannelCount()));
    outputPointers_.resize(size_t(output->GetChannelCount()));
    inputBus_ = std::move(input);
    outputBus_ = std::move(output);
    Dispatch(effSetSampleRate, 0, 0, nullptr, float(rate));
    Dispatch(effSetBlockSize, 0, frames);
    ChangeMains(1);
    ready_.store(true);
    return 0;
}

int32_t CZVNVST2PlugIn::SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels)
{
    const int32_t inputs = ZVNAssignedChannelCount(inputChannels);
    const int32_t outputs = ZVNAssignedChannelCount(outputChannels);
    // Only a changed count restarts the effect: Suspend and Resume each quiesce and switch the
    // mains off and then on.
    if (inputs != pinInputs_.load() || outputs != pinOutputs_.load()) {
        pinInputs_.store(inputs);
        pinOutputs_.store(outputs);
        Suspend();
        Resume();
    }
    return 0;
}

// ---- identity ----

std::string CZVNVST2PlugIn::GetVendorName()
{
    if (effect_.load() == nullptr)
        return kNotInitialized;
    return DispatchText(effGetVendorString, 0);
}

std::string CZVNVST2PlugIn::GetEffectName()
{
    if (effect_.load() == nullptr)
        return kNotInitialized;
    std::string name = DispatchText(effGetEffectName, 0);
    // When the plug-in gives no name, the library's base name stands in.
    if (name.empty() && library_)
        name = library_->BaseName();
    return name;
}

std::string CZVNVST2PlugIn::GetVSTVersion()
{
    if (effect_.load() == nullptr)
        return {};
    // Any other version number, such as 2100, reads "Unknown".
    switch (Dispatch(effGetVstVersion)) {
    case 2200:
        return "VST 2.2";
    case 2300:
        return "VST 2.3";
    case 2400:
        return "VST 2.4";
    default:
        return "Unknown";
    }
}

std::string CZVNVST2PlugIn::GetCategory()
{
    AEffect* effect = effect_.load();
    // Without an effect the category is "Fx".
    return effect != nullptr && (effect->flags & effFlagsIsSynth) != 0 ? "VSTi" : "Fx";
}

std::string CZVNVST2PlugIn::GetVendorVersion()
{
    if (effect_.load() == nullptr)
        return {};
    return std::to_string(Dispatch(effGetVendorVersion));
}

int32_t CZVNVST2PlugIn::GetProgramCount()
{
    AEffect* effect = effect_.load();
    return effect != nullptr ? effect->numPrograms : 0;
}

int32_t CZVNVST2PlugIn::GetUniqueId()
{
    AEffect* effect = effect_.load();
    return effect != nullptr ? effect->uniqueID : 0;
}

void CZVNVST2PlugIn::ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg> item, ZVNObjectVector& list)
{
    AEffect* effect = nullptr;
    try {
        // A temporary instance is made only to read its identity; an exception from the entry
        // procedure abandons the listing and adds nothing.
        effect = entry_ != nullptr ? entry_(HostCallback) : nullptr;
    } catch (...) {
        return;
    }
    // Only a well-formed effect is listed: an entry that answered nothing, a
    // record without the magic or without processReplacing is never called.
    if (effect == nullptr || effect->magic != kEffectMagic || effect->processReplacing == nullptr)
        return;
    // effect_ holds the temporary instance only so that the identity getters, which all read
    // effect_, can reach it; it is cleared again once the item is filled.
    effect_.store(effect);
    try {
        item->SetVendor(GetVendorName());
        item->SetEffectName(GetEffectName());
        item->SetVSTVersion(GetVSTVersion());
        item->SetVendorVersion(GetVendorVersion());
        item->SetCategory(GetCategory());
        Dispatch(effClose);
    } catch (...) {
        std::cerr << "Error while listing a VST2 plug-in\n";
    }
    effect_.store(nullptr);
    // The item is listed even when a query threw, with the fields that were set before the throw;
    // a null item is not listed.
    if (item)
        list.push_back(std::move(item));
}

// ---- parameters ----

int32_t CZVNVST2PlugIn::SetParameter(int32_t index, double value)
{
    // The scope is held for the whole call, so Terminate's wait cannot release the library while
    // setParameter runs.
    ZVNAudioUsers::Scope use(users_);
    AEffect* effect = effect_.load();
    if (effect == nullptr)
        return 0;
    // An out-of-range index, NaN or infinity answers 1, while a missing effect answers 0.
    if (index < 0 || index >= effect->numParams || !std::isfinite(value))
        return 1;
    try {
        // The value is clamped to the interface's 0..1: 1.3 becomes 1.0 and -0.2 becomes 0.0.
        effect->setParameter(effect, index, float(std::clamp(value, 0.0, 1.0)));
    } catch (...) {
        return 1;
    }
    return 0;
}

int32_t CZVNVST2PlugIn::GetParameter(int32_t index, double& value)
{
    AEffect* effect = effect_.load();
    if (effect == nullptr)
        return 1;
    if (index < 0 || index >= effect->numParams)
        return 1;
    value = effect->getParameter(effect, index);
    return 0;
}

int32_t CZVNVST2PlugIn::GetParameters(std::vector<double>& values)
{
    AEffect* effect = effect_.load();
    if (effect == nullptr)
        return 1;
    // The caller's vector is cleared only once an effect exists; without one it is left as it was.
    values.clear();
    for (int32_t i = 0; i < effect->numParams; ++i)
        values.push_back(effect->getParameter(effect, i));
    return 0;
}

int32_t CZVNVST2PlugIn::GetParameterCount()
{
    AEffect* effect = effect_.load();
    return effect != nullptr ? effect->numParams : 0;
}

void CZVNVST2PlugIn::SetParameters(const std::vector<double>& values)
{
    AEffect* effect = effect_.load();
    if (effect == nullptr)
        return;
    // A stored list longer than the plug-in's parameters (another version,
    // an edited file) sets only what exists; unset values are skipped.
    const size_t count = std::min(values.size(), size_t(std::max(effect->numParams, 0)));
    // Five stored values for three parameters set indices 0 to 2 only; each value then goes
    // through SetParameter's checks and clamp.
    for (size_t i = 0; i < count; ++i)
        SetParameter(int32_t(i), values[i]);
}

std::string CZVNVST2PlugIn::GetParameterName(int32_t index)
{
    if (effect_.load() == nullptr)
        return {};
    return DispatchText(effGetParamName, index);
}

int32_t CZVNVST2PlugIn::GetParameterInfo(int32_t index, CZVNAudioParameterCfg& info)
{
    VstParameterProperties properties{};
    // A plug-in that answers 0 gives no properties; 1 is answered and info is left untouched.
    if (Dispatch(effGetParameterProperties, index, 0, &properties) == 0)
        return 1;
    // The label is terminated at its last byte, since a plug-in may fill the whole field.
    properties.label[sizeof(properties.label) - 1] = '\0';
    // Without the plug-in's word the integer fields mean nothing: a
    // parameter is then the normalised 0..1 of the interface.
    const bool integerRange = (properties.flags & kVstParameterUsesIntegerMinMax) != 0;
    const bool integerStep = (properties.flags & kVstParameterUsesIntStep) != 0;
    // With the integer flag and limits 0 and 127 the range is 0..127; without the flag it is 0..1
    // and the step is 0.
    info.SetMinValue(integerRange ? double(properties.minInteger) : 0.0);
    info.SetMaxValue(integerRange ? double(properties.maxInteger) : 1.0);
    info.SetUnits({std::string(properties.label)});
    info.SetStep(integerStep ? double(properties.stepInteger) : 0.0);
    info.SetName(GetParameterName(index));
    // The short name repeats the full name, since only effGetParamName is asked.
    info.SetShortName(info.GetName());
    info.SetReadOnly(false);
    return 0;
}

// ---- state and programs ----

int32_t CZVNVST2PlugIn::SaveState()
{
    return ZVNSaveState(*this, effectConfiguration_.get(), [this](CZVNEffectModuleCfg& configuration) {
        void* chunk = nullptr;
        // The plug-in gives a pointer to its own bytes and their size; they are copied into
        // "State" at once.
        const intptr_t size = Dispatch(effGetChunk, kProgramChunk, 0, &chunk);
        // A size of 0 or a null pointer leaves "State" empty, because ZVNSaveState emptied it
        // before this runs.
        if (size > 0 && chunk != nullptr) {
            const char* bytes = static_cast<const char*>(chunk);
            configuration.GetState().assign(bytes, bytes + size);
        }
    });
}

int32_t CZVNVST2PlugIn::RestoreState()
{
    // An entry that is not a parameter record puts kZVNUnsetDouble at its index, and that value
    // then meets SetParameter's checks like any other.
    return ZVNRestoreParameters(*this, effectConfiguration_.get(), kZVNUnsetDouble);
}

void CZVNVST2PlugIn::HandChunk(const std::vector<char>& chunk)
{
    // The chunk is copied because effSetChunk takes a writable pointer.
    std::vector<char> buffer(chunk);
    Dispatch(effSetChunk, kProgramChunk, intptr_t(buffer.size()), buffer.data());
}

int32_t CZVNVST2PlugIn::StoreCurrentProgram()
{
    if (!effectConfiguration_)
        return 1;
    int32_t program = 0;
    // When the program cannot be read, 0 is stored.
    if (GetProgram(program) != 0)
        program = 0;
    effectConfiguration_->SetLastProgramNo(program);
    return 0;
}

int32_t CZVNVST2PlugIn::RestoreCurrentProgram()
{
    // kZVNUnsetLong means that no program is recorded, as after ZVNClaimStoredValues drops another
    // plug-in's values.
    if (!effectConfiguration_ || effectConfiguration_->GetLastProgramNo() == kZVNUnsetLong)
        return 1;
    SetProgram(effectConfiguration_->GetLastProgramNo());
    return 0;
}

void CZVNVST2PlugIn::SetProgram(int32_t index)
{
    try {
        Dispatch(effSetProgram, 0, index);
    } catch (...) {
        // The interface's SetProgram reports nothing: a plug-in that throws on a program change keeps the program it
        // had, and restoring a stored program must not abort the restore of the rest of its state.
    }
}

int32_t CZVNVST2PlugIn::GetProgram(int32_t& index)
{
    if (effect_.load() == nullptr)
        return 1;
    // The dispatcher's answer is narrowed to 32 bits.
    index = int32_t(Dispatch(effGetProgram));
    return 0;
}

void CZVNVST2PlugIn::SetKnobMode(int32_t mode)
{
    // The mode is kept so that the next editor to attach receives it; it is sent now only while an
    // editor is open.
    knobMode_ = mode;
    if (editorOpen_)
        Dispatch(effSetEditKnobMode, 0, mode);
}

int32_t CZVNVST2PlugIn::EditIdle()
{
    if (editorOpen_)
        Dispatch(effEditIdle);
    return 0;
}

// ---- life ----

int32_t CZVNVST2PlugIn::OpenUnit(const std::string&)
{
    // A second open, or one without an entry procedure, answers 1.
    if (effect_.load() != nullptr || entry_ == nullptr)
        return 1;
    FindHostAudioInfo();
    try {
        AEffect* effect = entry_(HostCallback);
        // A record without the magic or without processReplacing is not a
        // VST 2.4 effect this host can run: it is never called.
        if (effect == nullptr || effect->magic != kEffectMagic || effect->processReplacing == nullptr)
            return 1;
        effect->user = this;
        effect_.store(effect);
        Dispatch(effOpen);
        opened_ = true;
        // A freshly opened effect is off, so the first ChangeMains(0) sends nothing.
        mainsOn_ = false;
        // The claim comes before any restore, so values written by another plug-in are dropped and
        // never reach this one; later steps override earlier ones (program, then chunk, then
        // parameters).
        ClaimStoredValues();
        RestoreCurrentProgram();
        // The saved chunk goes to the opened plug-in, then the stored values.
        if (effectConfiguration_ && !effectConfiguration_->GetState().empty())
            HandChunk(effectConfiguration_->GetState());
        RestoreState();
    } catch (...) {
        return 1;
    }
    return 0;
}

void CZVNVST2PlugIn::ClaimStoredValues()
{
    AEffect* effect = effect_.load();
    if (!effectConfiguration_ || effect == nullptr)
        return;
    std::vector<std::string> names;
    // The names of all parameters, in index order, are compared with the stored entries.
    for (int32_t i = 0; i < effect->numParams; ++i)
        names.push_back(GetParameterName(i));
    ZVNClaimStoredValues(*effectConfiguration_, ZVNVst2Identifier(effect->uniqueID), names);
}

int32_t CZVNVST2PlugIn::Terminate()
{
    int32_t result = 0;
    try {
        // Process leaves before the editor and the effect are closed.
        Quiesce();
        AEffect* effect = effect_.load();
        if (effect != nullptr) {
            if (editorOpen_) {
                effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
                editorOpen_ = false;
                if (idleTimer_)
                    idleTimer_->Stop();
            }
            if (opened_) {
                effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
                opened_ = false;
            }
            mainsOn_ = false;
        } else {
            // Without an effect, 1 is answered, yet the buses and the library are still released.
            result = 1;
        }
        // No parameter call from another thread may still be inside the
        // plug-in when its library goes.
        effect_.store(nullptr);
        // A SetParameter that entered its scope after Quiesce, and so still read the effect, is
        // waited out here.
        users_.WaitUntilIdle();
        inputBus_.reset();
        outputBus_.reset();
        library_.reset();
    } catch (...) {
        std::cerr << "Error in VST2 plugIn Termination" << std::endl;
        result = 1;
    }
    return result;
}

// ---- blocks ----

void CZVNVST2PlugIn::ProcessWithChannelMap(CZVNAudioBus<float>&, CZVNAudioBus<float>&, const ZVNRoutingMap&) noexcept
{
}

int32_t CZVNVST2PlugIn::GetLatency()
{
    // A bypassed unit reports no latency, since Process then passes the input through.
    if (bypass_.load(std::memory_order_acquire))
        return 0;
    ZVNAudioUsers::Scope use(users_);
    AEffect* effect = effect_.load();
    if (effect == nullptr)
        return 0;
    // The plug-in writes the field itself, on whatever thread it likes.
    return std::max(0, std::atomic_ref<int32_t>(effect->initialDelay).load(std::memory_order_relaxed));
}

void CZVNVST2PlugIn::Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept
{
    if (bypass_.load(std::memory_order_acquire)) {
        // Bypass copies the input to the output without entering a scope or checking ready_.
        output.TakeUnchanged(input);
        return;
    }
    ZVNAudioUsers::Scope use(users_);
    if (!ready_.load())
        return;
    AEffect* effect = effect_.load();
    if (effect == nullptr || !inputBus_ || !outputBus_)
        return;
    const int32_t nIn = input.GetChannelCount();
    const int32_t nOut = output.GetChannelCount();
    if (nIn <= 0 || nOut <= 0)
        return;
    // The block is the shortest channel of either bus, and never longer than
    // the block size the plug-in was given (its own buffers hold no more).
    int64_t frames = output.ShortestFramesInUse(input.ShortestFramesInUse(outputBus_->GetCapacity()));
    frames = std::min<int64_t>(frames, inputBus_->GetCapacity());
    if (frames <= 0)
        return;
    // A channel the effect expects but the bus lacks points at the unit's own buffers, so the
    // effect gets numInputs and numOutputs pointers: a mono input to a stereo effect reads channel
    // 1 from inputBus_.
    for (size_t i = 0; i < inputPointers_.size(); ++i) {
        const auto* bus = i < size_t(nIn) ? input.GetBuffer(uint32_t(i)) : nullptr;
        inputPointers_[i] = bus != nullptr ? bus->GetSamples() : inputBus_->GetBuffer(uint32_t(i))->GetSamples();
    }
    for (size_t i = 0; i < outputPointers_.size(); ++i) {
        const auto* bus = i < size_t(nOut) ? output.GetBuffer(uint32_t(i)) : nullptr;
        outputPointers_[i] = bus != nullptr ? bus->GetSamples() : outputBus_->GetBuffer(uint32_t(i))->GetSamples();
    }
    // frames is at most the block size given in SetAudioProperties, so it fits in 32 bits.
    effect->processReplacing(effect, inputPointers_.data(), outputPointers_.data(), int32_t(frames));
}

// ---- module ----

void CZVNVST2PlugIn::AdoptConfiguration(const std::shared_ptr<IZVNConfiguration>& configuration)
{
    effectConfiguration_ = ZVNAdoptEffectConfiguration(configuration, bypass_);
}

int32_t CZVNVST2PlugIn::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // The base configures first; an effect that is already open then gets the claimed values and
    // its chunk. Its parameters are restored later, in StartModule.
    const int32_t result = zvnunit::ModuleSide::Configure(configuration);
    AdoptConfiguration(configuration);
    if (effectConfiguration_ && effect_.load() != nullptr) {
        ClaimStoredValues();
        HandChunk(effectConfiguration_->GetState());
    }
    return result;
}

void CZVNVST2PlugIn::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    zvnunit::ModuleSide::SetConfiguration(configuration);
    AdoptConfiguration(configuration);
}

int32_t CZVNVST2PlugIn::StartModule()
{
    // Only the parameter values are restored here; the program and the chunk reach the effect in
    // OpenUnit or Configure.
    return RestoreState();
}

int32_t CZVNVST2PlugIn::OnModuleStoreParameters()
{
    return SaveState();
}

void CZVNVST2PlugIn::OnFxEditorAttach(const std::pair<int32_t, void*>& values)
{
    AEffect* effect = effect_.load();
    // The attach is ignored when the effect has no editor or an editor is already open.
    if (effect == nullptr || (effect->flags & effFlagsHasEditor) == 0 || editorOpen_)
        return;
    void* window = values.second;
    // An answer of 0 means no editor was opened, and nothing else happens.
    if (Dispatch(effEditOpen, 0, 0, window) == 0)
        return;
    ERect* rect = nullptr;
    if (Dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        // The plug-in opened its editor but gives no size: close it again.
        Dispatch(effEditClose);
        return;
    }
    // An embedded X11 window has no frame: the editor's size is the window's.
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    ZVNResizeEditorWindow(reinterpret_cast<uintptr_t>(window), width, height);
    editorOpen_ = true;
    Dispatch(effSetEditKnobMode, 0, knobMode_);
    auto event = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
        zvnevent::kEngineConnection, GetId(), GetName(), zvnevent::kFxModuleEvent, zvnevent::kFxEditorAttached);
    // The height travels in the pointer half of the pair, converted through intptr_t.
    event->SetValue({width, reinterpret_cast<void*>(intptr_t(height))});
    // The timer starts only once the editor is open, sized and set to the knob mode.
    idleTimer_->Start();
    if (const auto controller = GetController())
        controller->SendMessage(event);
}

void CZVNVST2PlugIn::OnFxEditorClose()
{
    if (!editorOpen_)
        return;
    // Only an open editor is closed, and the timer stops with it.
    Dispatch(effEditClose);
    editorOpen_ = false;
    idleTimer_->Stop();
}

std::string CZVNVST2PlugIn::MakeContentKeyAddress(int32_t contentIndex)
{
    return MakeChainContentKeyAddress(contentIndex);
}
