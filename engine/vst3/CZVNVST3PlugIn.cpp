/*
 * Wraps one VST3 audio effect class from a loaded module as an audio unit. OpenUnit creates and
 * initialises the component and controller, wires their message points, maps the parameters and
 * pushes stored state; SetAudioProperties then sets up processing, builds buses and activates.
 * Process runs on the audio thread inside a use scope and only while running_ is set; Quiesce
 * clears that flag and waits, and the set-up, bus and side-chain changes call it first. Edits
 * reach the audio side through the component handler, and output values return through a lock-free
 * ring that ServiceMainThread, driven by a timer, drains into the controller.
 */
#include "CZVNVST3PlugIn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChain.h"
#include "CZVNDataEvent.h"
#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "CZVNPlugFrame.h"
#include "CZVNSerializableClass.h"
#include "CZVNStream.h"
#include "CZVNVST3ComponentHandler.h"
#include "CZVNVST3EditorConnectionPoint.h"
#include "CZVNVST3Host.h"
#include "CZVNVST3Message.h"
#include "CZVNVST3ParameterChanges.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ZVNEditorKey.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNEditorWindow.h"
#include "ZVNStoredPlugInValues.h"
#include "platform/Utf16Codec.h"
#include "vst/ThreadTimers.h"
#include "vst/Vst3Module.h"

using namespace vst3;

namespace {

// Returned by the identity queries when no effect class carries className_.
constexpr char kNotAvailable[] = "N/A";
// Bytes move into and out of CZVNStream in pieces of this size.
constexpr int32_t kStreamPiece = 512;
/** Parameters whose value this host reads as their default. */
constexpr int32_t kDefaultValueFlag = 0x400;
/** Points the plug-in may add per parameter and block before the list allocates. */
constexpr size_t kOutputPointRoom = 16;

// Reads at most `room` units and stops at the first zero, so a field filled to the end without a
// terminator stays bounded; text that fails to convert yields an empty string.
std::string Narrow(const TChar* text, size_t room)
{
    size_t length = 0;
    while (length < room && text[length] != 0)
        ++length;
    std::string out;
    if (!kg::platform::Utf16ToUtf8(std::u16string_view(text, length), out))
        out.clear();
    return out;
}

// strnlen bounds the read to the fixed field, so a 64-byte name with no zero gives all 64 bytes.
std::string Field(const char* text, size_t room)
{
    return std::string(text, strnlen(text, room));
}

// Maps a timer id to the plug-in it services, because the timer callback receives only the id.
std::map<uintptr_t, CZVNVST3PlugIn*>& ServiceOwners()
{
    static std::map<uintptr_t, CZVNVST3PlugIn*> owners;
    return owners;
}

// A timer whose owner StopService has already erased finds nothing and does nothing.
void OnServiceTimer(uintptr_t id)
{
    const auto it = ServiceOwners().find(id);
    if (it != ServiceOwners().end())
        it->second->ServiceMainThread();
}

/** A stream holding `bytes`, read position at the start (the caller releases it). */
CZVNStream* StreamOf(const std::vector<char>& bytes)
{
    auto* stream = new CZVNStream;
    // The bytes are written in kStreamPiece chunks: 1300 bytes go as 512, 512 and 276.
    for (size_t done = 0; done < bytes.size(); done += kStreamPiece) {
        const int32_t piece = int32_t(std::min<size_t>(kStreamPiece, bytes.size() - done));
        stream->write(const_cast<char*>(bytes.data() + done), piece, nullptr);
    }
    // Rewinding lets the plug-in read from the first byte.
    stream->seek(0, kIBSeekSet, nullptr);
    return stream;
}

/** Everything `stream` holds from its read position on. */
std::vector<char> Drain(IBStream& stream)
{
    std::vector<char> bytes;
    char piece[kStreamPiece];
    int32_t read = 0;
    // Stops at the first failing or empty read, so a stream already at its end yields an empty
    // vector.
    while (stream.read(piece, kStreamPiece, &read) == kResultOk && read > 0)
        bytes.insert(bytes.end(), piece, piece + read);
    return bytes;
}

/** What `object` (the component or the edit controller) writes of its
 *  state; empty when it writes none. */
template <class Object>
std::vector<char> StateOf(Object& object)
{
    std::vector<char> state;
    CZVNStream* stream = new CZVNStream;
    // If getState fails, the result stays empty even when something was written; otherwise the
    // stream is rewound and read back in full.
    if (object.getState(stream) == kResultOk) {
        stream->seek(0, kIBSeekSet, nullptr);
        state = Drain(*stream);
    }
    stream->release();
    return state;
}

// Returns the interface with the reference that queryInterface added, so each caller must release
// it; a null object or a refusal yields null.
template <class T>
T* Query(FUnknown* object, const Uid& iid)
{
    if (object == nullptr)
        return nullptr;
    void* out = nullptr;
    if (object->queryInterface(iid.data(), &out) != kResultOk)
        return nullptr;
    return static_cast<T*>(out);
}

} // namespace

// The thread that constructs the plug-in is recorded as its main thread.
CZVNVST3PlugIn::CZVNVST3PlugIn(std::shared_ptr<kg::vst::Vst3Module> module,
                               std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNAudioPlugInUnit(std::move(controller), std::move(name)), module_(std::move(module)),
      mainThread_(std::this_thread::get_id())
{
    // Without a module there is no factory, and OpenUnit then returns 1.
    factory_ = module_ ? module_->Factory() : nullptr;
    inputChanges_ = new CZVNVST3ParameterChanges;
    outputChanges_ = new CZVNVST3ParameterChanges;
    handler_ = new CZVNVST3ComponentHandler;
    editorPoint_ = new CZVNVST3EditorConnectionPoint(GetController(), GetName(), GetId());
    // The process data points at both lists for the unit's whole life, so they are cleared between
    // blocks and never replaced.
    data_.inputParameterChanges = inputChanges_;
    data_.outputParameterChanges = outputChanges_;
    // Room for pending values is made up front, so pushes from other threads seldom need to grow
    // the vector.
    pending_.reserve(1024);
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kFxModuleEvent});
}

CZVNVST3PlugIn::~CZVNVST3PlugIn()
{
    UnregisterFromController();
    // Terminate tears down the plug-in's component and controller before the host objects they
    // were given are released below.
    Terminate();
    ZVNVst3Release(handler_);
    ZVNVst3Release(inputChanges_);
    ZVNVst3Release(outputChanges_);
    ZVNVst3Release(editorPoint_);
    // The plug-in's objects are all released: now the module may be left.
    factory_ = nullptr;
    module_.reset();
}

// running_ is cleared before the wait, so a block that starts afterwards returns at once and
// WaitUntilIdle only waits out a block already inside Process.
void CZVNVST3PlugIn::Quiesce()
{
    running_.store(false);
    users_.WaitUntilIdle();
}

// ---- identity ----

bool CZVNVST3PlugIn::FindClass(PClassInfo2& found) const
{
    // Only IPluginFactory2 reports version and subcategory fields; a factory without it finds no
    // class.
    auto* factory2 = Query<IPluginFactory2>(factory_, kIPluginFactory2Iid);
    if (factory2 == nullptr)
        return false;
    bool any = false;
    const int32_t count = factory2->countClasses();
    for (int32_t i = 0; i < count; ++i) {
        PClassInfo2 info{};
        if (factory2->getClassInfo2(i, &info) != kResultOk)
            continue;
        // The loop does not stop at a match, so when several classes share the name, the last one
        // wins.
        if (Field(info.category, sizeof(info.category)) == kVstAudioEffectClass &&
            Field(info.name, sizeof(info.name)) == className_) {
            found = info;
            any = true;
        }
    }
    factory2->release();
    return any;
}

std::string CZVNVST3PlugIn::GetVendorName()
{
    // The vendor comes from the factory info; without a factory, or if the factory info cannot be
    // read, it is empty.
    if (factory_ == nullptr)
        return {};
    PFactoryInfo info{};
    if (factory_->getFactoryInfo(&info) != kResultOk)
        return {};
    return Field(info.vendor, sizeof(info.vendor));
}

std::string CZVNVST3PlugIn::GetVSTVersion()
{
    PClassInfo2 info{};
    // Returns N/A whenever FindClass finds no effect class of that name, including before any
    // class is opened.
    return FindClass(info) ? Field(info.sdkVersion, sizeof(info.sdkVersion)) : kNotAvailable;
}

std::string CZVNVST3PlugIn::GetCategory()
{
    PClassInfo2 info{};
    return FindClass(info) ? Field(info.subCategories, sizeof(info.subCategories)) : kNotAvailable;
}

std::string CZVNVST3PlugIn::GetVendorVersion()
{
    PClassInfo2 info{};
    return FindClass(info) ? Field(info.version, sizeof(info.version)) : kNotAvailable;
}

int32_t CZVNVST3PlugIn::GetProgramCount()
{
    // Counts program lists, not programs; a controller without IUnitInfo reports 0.
    auto* units = Query<IUnitInfo>(controller_, kIUnitInfoIid);
    if (units == nullptr)
        return 0;
    const int32_t count = units->getProgramListCount();
    units->release();
    return count;
}

void CZVNVST3PlugIn::ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg> item, ZVNObjectVector& list)
{
    auto* factory2 = Query<IPluginFactory2>(factory_, kIPluginFactory2Iid);
    if (factory2 == nullptr || !item)
        return;
    const std::string vendor = GetVendorName();
    // The item is copied before the first class overwrites its fields, so every later entry starts
    // from the fields as they were passed in.
    CZVNVSTModuleListItemCfg templateItem_;
    templateItem_ = *item;
    const CZVNVSTModuleListItemCfg* templateItem = &templateItem_;
    bool listedOne = false;
    const int32_t count = factory2->countClasses();
    for (int32_t i = 0; i < count; ++i) {
        PClassInfo2 info{};
        if (factory2->getClassInfo2(i, &info) != kResultOk ||
            Field(info.category, sizeof(info.category)) != kVstAudioEffectClass)
            continue;
        // The first class fills the given item; further classes get copies of it.
        std::shared_ptr<CZVNVSTModuleListItemCfg> entry = item;
        if (listedOne) {
            entry = std::make_shared<CZVNVSTModuleListItemCfg>();
            *entry = *templateItem;
        }
        listedOne = true;
        // The vendor comes from the factory, so every entry gets the same one.
        entry->SetVendor(vendor);
        entry->SetVendorVersion(Field(info.version, sizeof(info.version)));
        entry->SetVSTVersion(Field(info.sdkVersion, sizeof(info.sdkVersion)));
        entry->SetEffectName(Field(info.name, sizeof(info.name)));
        entry->SetCategory(Field(info.subCategories, sizeof(info.subCategories)));
        list.push_back(entry);
    }
    factory2->release();
}

// ---- opening and closing ----

int32_t CZVNVST3PlugIn::OpenUnit(const std::string& className)
{
    // Any class already open is torn down first.
    Terminate();
    if (factory_ == nullptr)
        return 1;
    const int32_t count = factory_->countClasses();
    bool found = false;
    // The loop ends at the first matching class; if creating it fails, the method returns 1
    // without trying later classes.
    for (int32_t i = 0; i < count && !found; ++i) {
        PClassInfo info{};
        if (factory_->getClassInfo(i, &info) != kResultOk)
            continue;
        if (Field(info.category, sizeof(info.category)) != kVstAudioEffectClass ||
            Field(info.name, sizeof(info.name)) != className)
            continue;
        found = true;
        // The class id is kept because ClaimStoredValues keys the stored values by it.
        std::memcpy(classId_, info.cid, sizeof(classId_));
        void* object = nullptr;
        if (factory_->createInstance(info.cid, kIComponentIid.data(), &object) != kResultOk || object == nullptr)
            return 1;
        component_ = static_cast<IComponent*>(object);
        // A component that refuses initialisation is released, and the open fails.
        if (component_->initialize(&CZVNVST3Host::Instance()) != kResultOk) {
            ZVNVst3Release(component_);
            return 1;
        }
        // A separate controller class when the component names one; else
        // the component may be its own controller (single-class plug-ins).
        TUID controllerId{};
        if (component_->getControllerClassId(controllerId) == kResultOk &&
            !reinterpret_cast<Uid&>(controllerId).IsZero()) {
            object = nullptr;
            if (factory_->createInstance(controllerId, kIEditControllerIid.data(), &object) == kResultOk &&
                object != nullptr) {
                controller_ = static_cast<IEditController*>(object);
                // Only a controller that initialised is kept; a failed one is released, and the
                // component is then asked for the interface itself.
                if (controller_->initialize(&CZVNVST3Host::Instance()) == kResultOk) {
                    controllerInitialised_ = true;
                } else {
                    ZVNVst3Release(controller_);
                }
            }
        }
        if (controller_ == nullptr) {
            // A controller that is the component itself shares the component's initialisation, so
            // controllerInitialised_ simply records whether one was found.
            controller_ = Query<IEditController>(component_, kIEditControllerIid);
            singleClass_ = controller_ != nullptr;
            controllerInitialised_ = singleClass_;
        }
    }
    // Reached with component_ null when no class matched.
    if (component_ == nullptr)
        return 1;
    // An effect without IAudioProcessor cannot run blocks, so everything made so far is torn down.
    processor_ = Query<IAudioProcessor>(component_, kIAudioProcessorIid);
    if (processor_ == nullptr) {
        Terminate();
        return 1;
    }
    className_ = className;
    ConnectPoints();
    if (controller_ != nullptr)
        controller_->setComponentHandler(handler_);
    // The order of the next steps matters: the map sizes the handler, ClaimStoredValues needs the
    // parameter names, PushState gives the stored state to the component and then the controller,
    // and RestoreState applies the stored parameter values on top.
    BuildParameterMap();
    ClaimStoredValues();
    PushState();
    RestoreState();
    // The service timer starts last, once the controller it feeds is in place.
    StartService();
    return 0;
}

void CZVNVST3PlugIn::ConnectPoints()
{
    // No points are wired for a single-class plug-in or when no controller exists, and a call
    // while already wired does nothing.
    if (singleClass_ || controller_ == nullptr || connected_)
        return;
    componentPoint_ = Query<IConnectionPoint>(component_, kIConnectionPointIid);
    controllerPoint_ = Query<IConnectionPoint>(controller_, kIConnectionPointIid);
    // If either side lacks a point, any point that was obtained stays held until DisconnectPoints
    // releases it.
    if (componentPoint_ == nullptr || controllerPoint_ == nullptr)
        return;
    // Messages from the controller reach the component directly; the
    // component's pass through the host's point on to the controller.
    controllerPoint_->connect(componentPoint_);
    editorPoint_->connect(controllerPoint_);
    componentPoint_->connect(editorPoint_);
    connected_ = true;
}

void CZVNVST3PlugIn::DisconnectPoints()
{
    // Undoes the three connections in reverse order to ConnectPoints.
    if (connected_) {
        componentPoint_->disconnect(editorPoint_);
        editorPoint_->disconnect(controllerPoint_);
        controllerPoint_->disconnect(componentPoint_);
        connected_ = false;
    }
    // The points are released even when the wiring never completed.
    ZVNVst3Release(componentPoint_);
    ZVNVst3Release(controllerPoint_);
}

void CZVNVST3PlugIn::BuildParameterMap()
{
    parameterIds_.clear();
    parameterFlags_.clear();
    parameterIndices_.clear();
    if (controller_ == nullptr)
        return;
    // A negative count is treated as zero.
    const int32_t count = std::max(controller_->getParameterCount(), 0);
    for (int32_t i = 0; i < count; ++i) {
        ParameterInfo info{};
        const bool known = controller_->getParameterInfo(i, info) == kResultOk;
        // A parameter whose info cannot be read gets its index as its id and no flags, so it still
        // holds its slot; for example, an unreadable index 5 becomes id 5.
        const ParamID id = known ? info.id : ParamID(i);
        parameterIds_.push_back(id);
        parameterFlags_.push_back(known ? info.flags : 0);
        // If two parameters report the same id, emplace keeps the index of the first.
        parameterIndices_.emplace(id, i);
    }
    // The handler is sized by the number of parameters.
    handler_->Reserve(parameterIds_.size());
}

bool CZVNVST3PlugIn::IsParameterHidden(int32_t index) const
{
    // An index out of range is never hidden.
    return index >= 0 && size_t(index) < parameterFlags_.size() && (parameterFlags_[size_t(index)] & kIsHidden) != 0;
}

bool CZVNVST3PlugIn::IsParameterWritable(int32_t index) const
{
    // Writable means neither hidden nor read-only; an index out of range is never writable.
    return index >= 0 && size_t(index) < parameterFlags_.size() &&
           (parameterFlags_[size_t(index)] & (kIsHidden | kIsReadOnly)) == 0;
}

void CZVNVST3PlugIn::ClaimStoredValues()
{
    if (!effectConfiguration_)
        return;
    std::vector<std::string> names;
    // Names are collected by index, so position i in the list belongs to parameter i.
    for (int32_t i = 0; i < int32_t(parameterIds_.size()); ++i)
        names.push_back(GetParameterName(i));
    ZVNClaimStoredValues(*effectConfiguration_, ZVNVst3Identifier(classId_), names);
}

bool CZVNVST3PlugIn::ParameterIdAt(int32_t index, ParamID& id) const
{
    if (index < 0 || size_t(index) >= parameterIds_.size())
        return false;
    id = parameterIds_[size_t(index)];
    return true;
}

void CZVNVST3PlugIn::StartService()
{
    // If the timer is already running, it is kept and the call does nothing.
    if (serviceTimer_ != 0)
        return;
    // A zero id means the timer could not be set, and then no owner is recorded.
    serviceTimer_ = kg::vst::ThreadTimers::SetTimer(kServiceIntervalMs, &OnServiceTimer);
    if (serviceTimer_ != 0)
        ServiceOwners()[serviceTimer_] = this;
}

void CZVNVST3PlugIn::StopService()
{
    if (serviceTimer_ == 0)
        return;
    kg::vst::ThreadTimers::KillTimer(serviceTimer_);
    // The owner entry is erased along with the timer, so a callback that is still queued finds
    // nothing.
    ServiceOwners().erase(serviceTimer_);
    serviceTimer_ = 0;
}

int32_t CZVNVST3PlugIn::Terminate()
{
    // An exception from the plug-in during teardown is logged, and the flags and lists below are
    // reset anyway.
    try {
        Stop();
        CloseEditor();
        StopService();
        DisconnectPoints();
        if (controller_ != nullptr)
            controller_->setComponentHandler(nullptr);
        // terminate is called only on a separate controller that initialised; a controller that is
        // the component itself ends through the component's terminate.
        if (controller_ != nullptr && !singleClass_ && controllerInitialised_)
            controller_->terminate();
        if (component_ != nullptr)
            component_->terminate();
        ZVNVst3Release(processor_);
        ZVNVst3Release(controller_);
        ZVNVst3Release(component_);
    } catch (...) {
        std::cerr << "Error in VST3 plugIn Termination" << std::endl;
    }
    singleClass_ = false;
    controllerInitialised_ = false;
    prepared_ = false;
    active_ = false;
    // The next SetChannelSetup then sends arrangements even if the channel counts have not
    // changed.
    arrangementPending_ = true;
    parameterIds_.clear();
    parameterIndices_.clear();
    inputChanges_->Clear();
    outputChanges_->Clear();
    // Moving the tail up to the head drops any output values that were not yet serviced.
    outputTail_.store(outputHead_.load());
    return 0;
}

// ---- running ----

int32_t CZVNVST3PlugIn::Activate()
{
    if (component_ == nullptr)
        return 1;
    // A component that refuses activation leaves active_ false.
    if (component_->setActive(1) != kResultOk)
        return 1;
    active_ = true;
    if (processor_ != nullptr) {
        // The latency a processor reports holds for its set-up once active.
        latency_.store(int32_t(std::min<uint32_t>(processor_->getLatencySamples(), INT32_MAX)),
                       std::memory_order_release);
        processor_->setProcessing(1);
    }
    return 0;
}

void CZVNVST3PlugIn::Deactivate()
{
    // Processing stops before the component is deactivated, the reverse of the order in Activate.
    if (!active_)
        return;
    if (processor_ != nullptr)
        processor_->setProcessing(0);
    if (component_ != nullptr)
        component_->setActive(0);
    active_ = false;
}

int32_t CZVNVST3PlugIn::StartUnit()
{
    // Processing needs a set-up first: until then there is nothing to start.
    if (processor_ == nullptr || !prepared_)
        return 0;
    // The audio thread is kept out while the component is activated.
    Quiesce();
    // If the component is already active, only running_ is set again.
    const int32_t result = active_ ? 0 : Activate();
    if (result == 0)
        running_.store(true);
    return result;
}

int32_t CZVNVST3PlugIn::Stop()
{
    // Quiesce runs even without a processor, so running_ is always cleared.
    Quiesce();
    if (processor_ == nullptr)
        return 0;
    Deactivate();
    return 0;
}

int32_t CZVNVST3PlugIn::Suspend()
{
    if (component_ == nullptr)
        return 1;
    Quiesce();
    Deactivate();
    return 0;
}

int32_t CZVNVST3PlugIn::Resume()
{
    // Needs a prior successful set-up from SetAudioProperties.
    if (component_ == nullptr || !prepared_)
        return 1;
    Quiesce();
    if (!active_ && Activate() != 0)
        return 1;
    running_.store(true);
    return 0;
}

int32_t CZVNVST3PlugIn::SetAudioProperties(CZVNAudioPropertiesCfg properties)
{
    // The set-up is recorded before any check, so it holds the last requested values even when the
    // call returns 1.
    setup_.processMode = kRealtime;
    setup_.sampleRate = properties.GetSampleRate();
    // A negative buffer size becomes 0, which the check below refuses.
    setup_.maxSamplesPerBlock = std::max<int32_t>(properties.GetBufferSize(), 0);
    // The buses hold 32-bit floats: that is the only size given to the plug-in.
    setup_.symbolicSampleSize = kSample32;
    if (component_ == nullptr || processor_ == nullptr)
        return 1;
    // NaN, infinite or non-positive rates and empty blocks are refused before the plug-in sees
    // them.
    if (!std::isfinite(setup_.sampleRate) || setup_.sampleRate <= 0.0 || setup_.maxSamplesPerBlock <= 0)
        return 1;
    Quiesce();
    // Processing is set up only while the component is inactive.
    Deactivate();
    // A plug-in that refuses 32-bit samples or the set-up is left unprepared: StartUnit then
    // returns 0 without starting, and Resume returns 1.
    if (processor_->canProcessSampleSize(kSample32) != kResultOk || processor_->setupProcessing(setup_) != kResultOk) {
        prepared_ = false;
        return 1;
    }
    data_.processMode = setup_.processMode;
    data_.symbolicSampleSize = setup_.symbolicSampleSize;
    // numSamples starts at the maximum, and Process overwrites it for each block.
    data_.numSamples = setup_.maxSamplesPerBlock;
    BuildBuses();
    // At least one queue is reserved even with no parameters; input queues get room for 4 points
    // each.
    const size_t parameters = std::max<size_t>(parameterIds_.size(), 1);
    inputChanges_->Reserve(parameters, 4);
    outputChanges_->Reserve(parameters, kOutputPointRoom);
    prepared_ = true;
    // A failed activation leaves prepared_ true, so a later StartUnit or Resume can try again.
    if (Activate() != 0)
        return 1;
    running_.store(true);
    return 0;
}

void CZVNVST3PlugIn::BuildBuses()
{
    auto build = [this](BusDirection direction, std::vector<std::unique_ptr<CZVNAudioBus<float>>>& buses,
                        std::vector<AudioBusBuffers>& buffers, std::vector<std::vector<float*>>& pointers) {
        buses.clear();
        buffers.clear();
        pointers.clear();
        // A negative bus count is treated as zero.
        const int32_t count = std::max(component_->getBusCount(kAudio, direction), 0);
        for (int32_t i = 0; i < count; ++i) {
            BusInfo info{};
            int32_t channels = 0;
            if (component_->getBusInfo(kAudio, direction, i, info) == kResultOk)
                channels = std::clamp(info.channelCount, 0, 64);
            auto bus = std::make_unique<CZVNAudioBus<float>>(direction == kInput ? 0 : 1, setup_.sampleRate);
            // Each bus owns buffers of the maximum block size; Process points the plug-in at them
            // wherever the chain has no matching channel.
            bus->Resize(channels, setup_.maxSamplesPerBlock, setup_.maxSamplesPerBlock);
            buses.push_back(std::move(bus));
            // The pointer arrays are only sized here; Process fills them for each block.
            pointers.emplace_back(size_t(channels), nullptr);
        }
        buffers.resize(buses.size());
        for (size_t i = 0; i < buses.size(); ++i) {
            buffers[i].numChannels = int32_t(pointers[i].size());
            buffers[i].silenceFlags = 0;
            // A bus with no channels passes a null pointer array.
            buffers[i].channelBuffers32 = pointers[i].empty() ? nullptr : pointers[i].data();
        }
    };
    build(kInput, inputBuses_, inputBuffers_, inputPointers_);
    build(kOutput, outputBuses_, outputBuffers_, outputPointers_);
    data_.numInputs = int32_t(inputBuffers_.size());
    data_.inputs = inputBuffers_.empty() ? nullptr : inputBuffers_.data();
    data_.numOutputs = int32_t(outputBuffers_.size());
    data_.outputs = outputBuffers_.empty() ? nullptr : outputBuffers_.data();
}

SpeakerArrangement CZVNVST3PlugIn::SpeakerArrangementFor(int32_t channels)
{
    static constexpr SpeakerArrangement kTable[] = {0,     0x80000, 0x3,   0x103, 0x33,    0x3B,   0x3F,   0x63B,
                                                    0x63F, 0x73F,   0x3FF, 0x7FF, 0x6F03F, 0x1FFF, 0x6F0FF};
    if (channels < 0 || channels > 64)
        return 0;
    // Counts up to 14 come from the table.
    if (channels < 15)
        return kTable[channels];
    // Counts from 15 to 63 set the low `channels` bits, so 20 channels give (1 << 20) - 1; 64 sets
    // every bit, which avoids shifting by the full width. Counts outside 0..64 return 0 above.
    return channels == 64 ? ~SpeakerArrangement(0) : (SpeakerArrangement(1) << channels) - 1;
}

int32_t CZVNVST3PlugIn::SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels)
{
    const int32_t inputs = ZVNAssignedChannelCount(inputChannels);
    const int32_t outputs = ZVNAssignedChannelCount(outputChannels);
    // Stop quiesces and deactivates first, because bus arrangements are changed only while the
    // component is inactive.
    Stop();
    // Arrangements are sent only when a count changed or after Terminate set arrangementPending_.
    if (inputs != inputChannels_ || outputs != outputChannels_ || arrangementPending_) {
        inputChannels_ = inputs;
        outputChannels_ = outputs;
        if (processor_ != nullptr) {
            SpeakerArrangement in = SpeakerArrangementFor(inputs);
            SpeakerArrangement out = SpeakerArrangementFor(outputs);
            // One bus per direction is described.
            processor_->setBusArrangements(&in, 1, &out, 1);
            // The plug-in may have changed its buses: the set-up follows them.
            if (prepared_ && processor_->setupProcessing(setup_) == kResultOk)
                BuildBuses();
        }
    }
    arrangementPending_ = false;
    // StartUnit activates only once processing is prepared; otherwise it returns 0 without
    // starting.
    return StartUnit();
}

std::pair<int32_t, int32_t> CZVNVST3PlugIn::GetBusCounts() const
{
    if (component_ == nullptr)
        return {0, 0};
    return {component_->getBusCount(kAudio, kInput), component_->getBusCount(kAudio, kOutput)};
}

std::pair<int32_t, int32_t> CZVNVST3PlugIn::GetMainChannelCounts() const
{
    std::pair<int32_t, int32_t> counts{0, 0};
    if (component_ == nullptr)
        return counts;
    BusInfo info{};
    // The main bus is index 0; a direction with no buses, or whose info cannot be read, reports 0
    // channels.
    if (component_->getBusCount(kAudio, kInput) > 0 && component_->getBusInfo(kAudio, kInput, 0, info) == kResultOk)
        counts.first = info.channelCount;
    if (component_->getBusCount(kAudio, kOutput) > 0 && component_->getBusInfo(kAudio, kOutput, 0, info) == kResultOk)
        counts.second = info.channelCount;
    return counts;
}

// ---- blocks ----

void CZVNVST3PlugIn::Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept
{
    // Registering as a user before running_ is read is what lets Quiesce's wait cover this block.
    ZVNAudioUsers::Scope use(users_);
    if (!running_.load())
        return;
    if (bypass_.load(std::memory_order_acquire)) {
        // While bypassed, the plug-in is not called; the output takes the input through
        // TakeUnchanged.
        output.TakeUnchanged(input);
        return;
    }
    // The frame count starts from the set-up maximum and is narrowed by the input bus and then the
    // output bus; zero or less skips the block.
    int64_t frames = output.ShortestFramesInUse(input.ShortestFramesInUse(setup_.maxSamplesPerBlock));
    if (frames <= 0)
        return;
    // Channel i of the chain's bus where it has one, else the plug-in bus's own zeroed buffer.
    auto bind = [](CZVNAudioBus<float>* chain, CZVNAudioBus<float>& own, std::vector<float*>& pointers) {
        for (size_t i = 0; i < pointers.size(); ++i) {
            const auto* buffer =
                chain != nullptr && i < size_t(chain->GetChannelCount()) ? chain->GetBuffer(uint32_t(i)) : nullptr;
            pointers[i] = buffer != nullptr ? buffer->GetSamples() : own.GetBuffer(uint32_t(i))->GetSamples();
        }
    };
    // Only the first input bus takes the chain's input; any further input buses read their own
    // buffers.
    for (size_t b = 0; b < inputBuses_.size(); ++b)
        bind(b == 0 ? &input : nullptr, *inputBuses_[b], inputPointers_[b]);
    // Output buses after the first take the side chains in order; when there are more buses than
    // side chains, the rest use their own buffers.
    size_t side = 0;
    for (size_t b = 0; b < outputBuses_.size(); ++b) {
        CZVNAudioBus<float>* chain = nullptr;
        if (b == 0)
            chain = &output;
        else if (side < sideChainList_.size())
            chain = sideChainList_[side++];
        bind(chain, *outputBuses_[b], outputPointers_[b]);
    }
    data_.numSamples = int32_t(frames);
    // Edits queued since the last block move into the input list before process is called.
    handler_->TransferEdits(*inputChanges_);
    tresult result = kResultFalse;
    // An exception from the plug-in counts as a failed block.
    try {
        result = processor_->process(data_);
    } catch (...) {
        result = kInternalError;
    }
    // A failed block returns before either list is cleared.
    if (result != kResultOk)
        return;
    inputChanges_->Clear();
    // The controller is the main thread's: the values go there through the ring.
    for (int32_t q = 0; q < outputChanges_->getParameterCount(); ++q) {
        IParamValueQueue* queue = outputChanges_->getParameterData(q);
        if (queue == nullptr)
            continue;
        const ParamID id = queue->getParameterId();
        for (int32_t p = 0; p < queue->getPointCount(); ++p) {
            int32_t offset = 0;
            double value = 0.0;
            if (queue->getPoint(p, offset, value) != kResultOk)
                continue;
            // The audio thread is the only writer: it fills a slot and then publishes the new head
            // with a release store, and the main thread reads only up to that head.
            const size_t head = outputHead_.load(std::memory_order_relaxed);
            // The unsigned difference gives the filled count even after wrap-around; when the ring
            // is full, the rest of this queue's points are dropped, and the next queue tries
            // again.
            if (head - outputTail_.load(std::memory_order_acquire) >= kOutputRing)
                break;
            outputRing_[head % kOutputRing] = {id, value};
            outputHead_.store(head + 1, std::memory_order_release);
        }
    }
    outputChanges_->Clear();
}

void CZVNVST3PlugIn::ServiceMainThread()
{
    std::vector<OutputValue> pending;
    {
        std::lock_guard<std::mutex> hold(pendingLock_);
        // The swap keeps the lock short, and the controller calls below run after it is released.
        pending.swap(pending_);
        // pending_ gets the old capacity back here on the main thread, so the next pushes from
        // other threads need not grow it.
        pending_.reserve(pending.capacity());
    }
    if (controller_ != nullptr)
        for (const OutputValue& entry : pending)
            controller_->setParamNormalized(entry.id, entry.value);
    size_t tail = outputTail_.load(std::memory_order_relaxed);
    // The acquire load pairs with the release store in Process, so every entry before head is
    // complete.
    const size_t head = outputHead_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) {
        const OutputValue entry = outputRing_[tail % kOutputRing];
        if (controller_ != nullptr)
            controller_->setParamNormalized(entry.id, entry.value);
        // Values whose ids are not in the parameter map reach the controller but are not posted.
        const auto index = parameterIndices_.find(entry.id);
        if (index != parameterIndices_.end())
            PostParameter(index->second, entry.value);
    }
    // Storing the tail frees the slots for Process to reuse.
    outputTail_.store(tail, std::memory_order_release);
}

// ---- parameters ----

void CZVNVST3PlugIn::SetParameterValue(int32_t index, double value)
{
    ParamID id = 0;
    // Unknown indices and NaN or infinite values are ignored; other values are clamped to 0..1, so
    // 1.2 becomes 1.
    if (!ParameterIdAt(index, id) || !std::isfinite(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    // The edit is always queued for the audio side. The controller is set directly only on the
    // main thread; from other threads the value waits in pending_ until the next service.
    handler_->QueueEdit(id, value);
    if (OnMainThread()) {
        if (controller_ != nullptr)
            controller_->setParamNormalized(id, value);
        return;
    }
    std::lock_guard<std::mutex> hold(pendingLock_);
    pending_.push_back({id, value});
}

int32_t CZVNVST3PlugIn::SetParameter(int32_t index, double value)
{
    // The bypass, processing and solo indices never reach the plug-in: bypass alone affects
    // processing, and the others change only the configuration.
    if (index == kBypassIndex || index == kProcessingIndex || index == kSoloIndex) {
        if (index == kBypassIndex)
            bypass_.store(value != 0.0, std::memory_order_release);
        // The configuration is written only from the main thread.
        if (effectConfiguration_ && OnMainThread()) {
            const ZVNTribool flag = value != 0.0;
            if (index == kBypassIndex)
                effectConfiguration_->SetBypass(flag);
            else if (index == kProcessingIndex)
                effectConfiguration_->SetProcessing(flag);
            else
                effectConfiguration_->SetSolo(flag);
        }
        return 0;
    }
    // Hidden and read-only parameters are refused with 1.
    if (!IsParameterWritable(index) || !std::isfinite(value))
        return 1;
    SetParameterValue(index, value);
    if (effectConfiguration_ && OnMainThread()) {
        auto& entries = effectConfiguration_->GetParameters();
        // If the configuration entry at the same index is an audio parameter, it records the
        // clamped value.
        if (size_t(index) < entries.size())
            if (auto parameter = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(entries[size_t(index)]))
                parameter->SetValue(std::clamp(value, 0.0, 1.0));
    }
    return 0;
}

void CZVNVST3PlugIn::SetParameters(const std::vector<double>& values)
{
    // Values outside 0..1 (an unset entry) are skipped.
    for (size_t i = 0; i < values.size() && i < parameterIds_.size(); ++i)
        if (IsParameterWritable(int32_t(i)) && std::isfinite(values[i]) && values[i] >= 0.0 && values[i] <= 1.0)
            SetParameterValue(int32_t(i), values[i]);
}

int32_t CZVNVST3PlugIn::GetParameter(int32_t index, double& value)
{
    ParamID id = 0;
    if (controller_ == nullptr || !ParameterIdAt(index, id))
        return 1;
    // Pending and ring values are applied first, so the controller reports the latest value.
    ServiceMainThread();
    value = controller_->getParamNormalized(id);
    return 0;
}

int32_t CZVNVST3PlugIn::GetParameterCount()
{
    // The count comes from the map built at open, not from the controller.
    return controller_ != nullptr ? int32_t(parameterIds_.size()) : 0;
}

int32_t CZVNVST3PlugIn::GetParameters(std::vector<double>& values)
{
    if (controller_ == nullptr)
        return 1;
    ServiceMainThread();
    values.clear();
    for (int32_t i = 0; i < GetParameterCount(); ++i) {
        ParameterInfo info{};
        // A parameter with kDefaultValueFlag reports its default instead of its current value.
        if (controller_->getParameterInfo(i, info) == kResultOk && (info.flags & kDefaultValueFlag) != 0)
            values.push_back(info.defaultNormalizedValue);
        else
            values.push_back(controller_->getParamNormalized(parameterIds_[size_t(i)]));
    }
    return 0;
}

std::string CZVNVST3PlugIn::GetParameterName(int32_t index)
{
    ParameterInfo info{};
    if (controller_ == nullptr || controller_->getParameterInfo(index, info) != kResultOk)
        return {};
    // Titles are fixed 128-unit fields, converted to UTF-8.
    return Narrow(info.title, 128);
}

std::string CZVNVST3PlugIn::GetParameterDisplay(int32_t index)
{
    ParamID id = 0;
    if (controller_ == nullptr || !ParameterIdAt(index, id))
        return {};
    String128 text{};
    // The text describes the controller's current value for the parameter.
    if (controller_->getParamStringByValue(id, controller_->getParamNormalized(id), text) != kResultOk)
        return {};
    return Narrow(text, 128);
}

int32_t CZVNVST3PlugIn::GetParameterInfo(int32_t index, CZVNAudioParameterCfg& parameter)
{
    ParameterInfo info{};
    if (controller_ == nullptr || controller_->getParameterInfo(index, info) != kResultOk)
        return 1;
    // The plain range comes from converting normalised 0 and 1; a range of 0 to 100 with stepCount
    // 4 gives a step of 25.
    const double min = controller_->normalizedParamToPlain(info.id, 0.0);
    const double max = controller_->normalizedParamToPlain(info.id, 1.0);
    parameter.SetMinValue(min);
    parameter.SetMaxValue(max);
    parameter.SetUnits({Narrow(info.units, 128)});
    // A continuous parameter (no steps) has no step size.
    parameter.SetStep(info.stepCount > 0 ? std::fabs(max - min) / info.stepCount : 0.0);
    parameter.SetDefaultValue(controller_->normalizedParamToPlain(info.id, info.defaultNormalizedValue));
    parameter.SetName(Narrow(info.title, 128));
    parameter.SetShortName(Narrow(info.shortTitle, 128));
    // A hidden parameter belongs to the plug-in's framework: offered to
    // nobody as writable, as a read-only one.
    parameter.SetReadOnly((info.flags & (kIsReadOnly | kIsHidden)) != 0);
    return 0;
}

// ---- state ----

void CZVNVST3PlugIn::PushState()
{
    // Needs both a configuration and a component.
    if (!effectConfiguration_ || component_ == nullptr)
        return;
    const std::vector<char>& state = effectConfiguration_->GetState();
    // An empty stored state is sent to neither side.
    if (!state.empty()) {
        CZVNStream* stream = StreamOf(state);
        component_->setState(stream);
        stream->release();
    }
    // A controller that is the component itself already got the state above.
    if (controller_ == nullptr || singleClass_)
        return;
    // The controller learns the component's state, then gets its own back.
    if (!state.empty()) {
        CZVNStream* stream = StreamOf(state);
        controller_->setComponentState(stream);
        stream->release();
    }
    const std::vector<char>& own = effectConfiguration_->GetControllerState();
    if (!own.empty()) {
        CZVNStream* stream = StreamOf(own);
        controller_->setState(stream);
        stream->release();
    }
}

int32_t CZVNVST3PlugIn::SaveState()
{
    // The component's state is captured, and so is a separate controller's; the controller state
    // is emptied first, so a single-class plug-in stores none.
    return ZVNSaveState(*this, effectConfiguration_.get(), [this](CZVNEffectModuleCfg& configuration) {
        if (component_ != nullptr)
            configuration.GetState() = StateOf(*component_);
        configuration.GetControllerState().clear();
        if (controller_ != nullptr && !singleClass_)
            configuration.GetControllerState() = StateOf(*controller_);
    });
}

int32_t CZVNVST3PlugIn::RestoreState()
{
    return ZVNRestoreParameters(*this, effectConfiguration_.get(), kZVNUnsetDouble);
}

void CZVNVST3PlugIn::AdoptConfiguration(const std::shared_ptr<IZVNConfiguration>& configuration)
{
    effectConfiguration_ = ZVNAdoptEffectConfiguration(configuration, bypass_);
}

int32_t CZVNVST3PlugIn::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = zvnunit::ModuleSide::Configure(configuration);
    AdoptConfiguration(configuration);
    return result;
}

void CZVNVST3PlugIn::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    zvnunit::ModuleSide::SetConfiguration(configuration);
    AdoptConfiguration(configuration);
    // Without an effect configuration, nothing is applied to the plug-in.
    if (!effectConfiguration_)
        return;
    // Stored values are claimed only while a class is open.
    if (component_ != nullptr)
        ClaimStoredValues();
    PushState();
    int32_t k = 0;
    // k counts every entry, so it stays equal to the parameter index even where an entry is
    // skipped.
    for (const ZVNObjectPtr& entry : effectConfiguration_->GetParameters()) {
        auto parameter = std::dynamic_pointer_cast<CZVNAudioParameterCfg>(entry);
        if (parameter && bool(parameter->GetReadOnly() == false) && IsParameterWritable(k))
            SetParameterValue(k, parameter->GetValue());
        ++k;
    }
    // Side chains change what Process reads: the audio thread stays out meanwhile.
    const bool wasRunning = running_.load();
    Quiesce();
    sideChains_.clear();
    sideChainList_.clear();
    if (const auto broker = GetController()) {
        for (int32_t id : effectConfiguration_->GetSideChainIDs()) {
            // A side chain whose chain or work bus cannot be found is left out.
            if (auto* chain = dynamic_cast<CZVNChain*>(broker->FindModule(MakeChainConfigKeyAddress(id))))
                if (auto bus = chain->GetWorkBus())
                    sideChains_[id] = bus;
        }
    }
    // The list follows the map's id order, which is the order in which Process gives side chains
    // to the output buses after the first.
    for (auto& [id, bus] : sideChains_)
        sideChainList_.push_back(bus.get());
    // Processing resumes only if it was running before.
    running_.store(wasRunning);
}

// ---- editor ----

void CZVNVST3PlugIn::OnFxEditorAttach(const std::pair<int32_t, void*>& values)
{
    void* window = values.second;
    // Ignored while an editor is already open, and without a window, controller or component.
    if (controller_ == nullptr || component_ == nullptr || window == nullptr || editorOpen_)
        return;
    // When the controller did not initialise, an error is posted instead of opening a view.
    if (!controllerInitialised_) {
        PostErrorToGui("Can't initialize " + className_ + " plug-in Editor!");
        return;
    }
    IPlugView* view = nullptr;
    try {
        view = controller_->createView(kEditorViewType);
    } catch (...) {
        view = nullptr;
    }
    if (view == nullptr)
        return;
    // Only X11 embedding is used, so a view that lacks it is released.
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultOk) {
        view->release();
        return;
    }
    auto* frame = new CZVNPlugFrame;
    view->setFrame(frame);
    // On a failed attach, the frame is detached from the view before either one is released.
    if (view->attached(window, kPlatformTypeX11EmbedWindowID) != kResultOk) {
        view->setFrame(nullptr);
        view->release();
        frame->UnregisterAll();
        frame->release();
        return;
    }
    view_ = view;
    frame_ = frame;
    ViewRect rect{};
    // If the size cannot be read, the window is left as it is and 0 by 0 is reported.
    if (view_->getSize(&rect) == kResultOk)
        ZVNResizeEditorWindow(reinterpret_cast<uintptr_t>(window), rect.right - rect.left, rect.bottom - rect.top);
    else
        rect = {};
    editorOpen_ = true;
    auto event = std::make_shared<CZVNDataEvent<std::pair<int32_t, void*>>>(
        zvnevent::kEngineConnection, GetId(), GetName(), zvnevent::kFxModuleEvent, zvnevent::kFxEditorAttached);
    // The pair carries the width, with the height packed into the pointer field.
    event->SetValue({rect.right - rect.left, reinterpret_cast<void*>(intptr_t(rect.bottom - rect.top))});
    if (const auto broker = GetController())
        broker->SendMessage(event);
}

void CZVNVST3PlugIn::CloseEditor()
{
    if (view_ == nullptr)
        return;
    // If the view refuses removal, it stays open and held, so a later call can try again.
    if (editorOpen_ && view_->removed() != kResultOk)
        return;
    editorOpen_ = false;
    // The frame is detached before the view is released.
    view_->setFrame(nullptr);
    ZVNVst3Release(view_);
    if (frame_ != nullptr) {
        frame_->UnregisterAll();
        frame_->release();
        frame_ = nullptr;
    }
}

void CZVNVST3PlugIn::OnFxEditorClose()
{
    if (editorOpen_)
        CloseEditor();
}

void CZVNVST3PlugIn::OnFxEditorKey(const std::pair<int32_t, void*>& values)
{
    if (!editorOpen_ || view_ == nullptr)
        return;
    const ZVNEditorKey key = ZVNEditorKey::Unpack(values);
    // The key's character is narrowed to char16.
    const auto character = static_cast<char16>(key.character);
    try {
        if (key.pressed)
            view_->onKeyDown(character, key.virtualKey, key.modifiers);
        else
            view_->onKeyUp(character, key.virtualKey, key.modifiers);
    } catch (...) {
        // A key the plug-in cannot take is dropped; the editor stays open.
    }
}

void CZVNVST3PlugIn::OnFxConfigMessageSent(const std::shared_ptr<IZVNMessage>& message)
{
    auto* serializable = dynamic_cast<CZVNSerializableClass*>(message.get());
    if (serializable == nullptr)
        return;
    std::string text;
    // A dictionary that does not serialise is dropped without saving.
    if (serializable->GetDictionary()->SerializeToString(text) != 0)
        return;
    // The wired component point is used when there is one, and the component is queried otherwise;
    // either way a reference is held across the send.
    IConnectionPoint* target = componentPoint_ != nullptr ? componentPoint_ : nullptr;
    if (target == nullptr)
        target = Query<IConnectionPoint>(component_, kIConnectionPointIid);
    else
        target->addRef();
    if (target != nullptr) {
        auto* data = new CZVNVST3Message;
        data->setMessageID("DataMessage");
        if (IAttributeList* attributes = data->getAttributes())
            attributes->setBinary("Attribute", text.data(), uint32_t(text.size()));
        target->notify(data);
        data->release();
        target->release();
    }
    // The state is saved even when no point was found.
    SaveState();
}
