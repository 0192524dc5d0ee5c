/*
 * Loads a plug-in shared library, opens it at a fixed interface version, installs a host callback,
 * and then reaches every library routine through a getter that maps selector numbers to function
 * pointers. Through that callback the library receives a tracker that lives as long as the process
 * and records what its adaptors publish. CreateInstance arms the tracker before opening an
 * instance and takes the first worker published during that open. That worker decides whether the
 * instance renders real-time, through the published routine and the host's copy of its custom data
 * block, or offline, through connection records and the render selector. Open instances are kept
 * by (type id, index), and Close closes them before the library itself.
 */
#include "PlugInHost.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "ChunkDataParser.h"
#include "HostRecords.h"
#include "HostText.h"
#include "ObjectTracker.h"
#include "RenderBridge.h"
#include "SFicPlugInChunk.h"
#include "hostlibs/HostRunLoop.h"
#include "hostlibs/HostStartPreset.h"
#include "hostlibs/HostWindowPreference.h"
#include "platform/FourCC.h"
#include "platform/ModulePath.h"
#include "platform/SharedLibrary.h"

using toneplughost::FourCCText;
using toneplughost::ResultText;

namespace {

// Passed to WinPlugInOpen, where a result of -1 means the library refused it; the message Open
// throws on that refusal spells this number out as text.
constexpr int32_t kInterfaceVersion = 73;
// Frames per render call when the custom data block does not ask for the host's sample count; a
// shorter last block is padded up to this length.
constexpr int32_t kFixedBlock = 32;

// Under AddressSanitizer a library stays mapped after it is closed, so what
// its dependencies keep until the process ends is reported (and suppressed)
// by name instead of as an unknown module.
using kg::platform::SharedLibrary;
#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through __SANITIZE_ADDRESS__ and Clang through __has_feature, so
// both checks lead to Never.
constexpr SharedLibrary::Unmap kUnmap = SharedLibrary::Unmap::Never;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr SharedLibrary::Unmap kUnmap = SharedLibrary::Unmap::Never;
#else
constexpr SharedLibrary::Unmap kUnmap = SharedLibrary::Unmap::OnClose;
#endif
#else
constexpr SharedLibrary::Unmap kUnmap = SharedLibrary::Unmap::OnClose;
#endif
// The most frames RenderOffline hands to one render call; for example 20000 frames go as 8192,
// 8192 and 3616.
constexpr int32_t kOfflineBlock = 8192;

/** The host's object tracker: keeps the kind of every registered object,
 *  attaches a host copy to every custom data block published, and remembers
 *  each worker's render routine and custom data block. The library asks for
 *  the tracker once and keeps it, so this lives as long as the process
 *  (never destroyed). */
class HostTracker final : public ObjectTracker {
public:
    // What a worker publication recorded: the routine from word 1 and the library's custom data
    // block from word 4, which is later looked up as a key of blocks.
    struct Worker {
        intptr_t (*routine)(intptr_t*, intptr_t*) = nullptr;
        void* customDataObject = nullptr;
    };

    // Registering the same object again overwrites its kind; the library always gets 0.
    int16_t Register(void* object, int16_t kind) override
    {
        std::lock_guard lock(mutex);
        kinds[object] = kind;
        return 0;
    }

    // Erasing from blocks frees the host copy whose address an earlier Publish wrote back for this
    // object.
    int16_t Unregister(void* object) override
    {
        std::lock_guard lock(mutex);
        kinds.erase(object);
        workers.erase(object);
        blocks.erase(object);
        return 0;
    }

    // Publications from unregistered objects, empty ones, and ones whose first word is not 1 are
    // ignored; every path returns 0, so the library never sees a failure here.
    int16_t Publish(void* object, const intptr_t* words, int32_t count) override
    {
        std::lock_guard lock(mutex);
        auto kind = kinds.find(object);
        if (kind == kinds.end() || count < 1 || words[0] != 1)
            return 0;
        // A custom data block [1, tag, size, address of its shared pointer]:
        // the host attaches its own copy (never larger than the block the
        // render routine reads).
        if (kind->second == kTrackedCustomData && count == 4 && words[2] > 0 &&
            words[2] <= intptr_t(sizeof(RenderCustomData))) {
            // Allocated once per block at full size (zero-filled by make_unique's value
            // initialisation), so later publications of the same block receive the same address.
            auto& block = blocks[object];
            if (!block)
                block = std::make_unique<uint8_t[]>(sizeof(RenderCustomData));
            *reinterpret_cast<void**>(words[3]) = block.get();
            return 0;
        }
        // A worker [1, routine, 4, custom data count, blocks..., ...].
        if (kind->second == kTrackedWorker && count > 4 && words[2] == 4 && words[3] >= 1) {
            // Counted before operator[] below inserts the entry, so only a worker never seen
            // before can become the new one, and only the first such worker after Arm.
            const bool known = workers.count(object) != 0;
            auto& worker = workers[object];
            // A worker that publishes again replaces its routine and block, and CreateInstance's
            // later lookups do not see the change because they copied the values.
            worker.routine = reinterpret_cast<intptr_t (*)(intptr_t*, intptr_t*)>(words[1]);
            worker.customDataObject = reinterpret_cast<void*>(words[4]);
            if (!known && newWorker == nullptr)
                newWorker = object;
        }
        return 0;
    }

    /** Forgets which worker is new. */
    void Arm()
    {
        // CreateInstance calls this just before OpenProcess, so a worker published by an earlier
        // instance is not taken for the new one.
        std::lock_guard lock(mutex);
        newWorker = nullptr;
    }

    /** The routine and the host's custom data copy of the worker first
     *  published since Arm (nulls without one). */
    std::pair<intptr_t (*)(intptr_t*, intptr_t*), uint8_t*> NewWorker(void** worker)
    {
        std::lock_guard lock(mutex);
        *worker = newWorker;
        if (newWorker == nullptr)
            return {nullptr, nullptr};
        // If the worker was unregistered after it was published, operator[] recreates an empty
        // entry, so the routine returned is null.
        const Worker& w = workers[newWorker];
        // A worker whose block was never published as custom data gets a null block, which
        // CreateInstance treats as an offline instance.
        auto block = blocks.find(w.customDataObject);
        return {w.routine, block != blocks.end() ? block->second.get() : nullptr};
    }

private:
    // Every member function takes this lock before it touches the maps or newWorker.
    std::mutex mutex;
    // The kind decides which layout Publish accepts; only kTrackedCustomData and kTrackedWorker
    // objects are acted on.
    std::map<void*, int16_t> kinds;
    // The host's copies of custom data blocks, by the library's block.
    std::map<void*, std::unique_ptr<uint8_t[]>> blocks;
    std::map<void*, Worker> workers;
    // Set by Publish, cleared by Arm and read by NewWorker.
    void* newWorker = nullptr;
};

// Heap-allocated and never deleted, so no static destructor can run while the library still holds
// the pointer it was given; the function-local static is initialised once even under concurrent
// first calls.
HostTracker& Tracker()
{
    static auto* tracker = new HostTracker();
    return *tracker;
}

// Returned for an unknown request, a null block, or a start preset request while no preset is set.
constexpr int16_t kRequestNotHandled = -1;

// These two values are read at the moment the library asks, so a change only affects requests made
// afterwards.
bool genericWindowPreferred = false;
std::string startPreset;

// The library calls this through its own callback type, so it has exactly
// that type: a call through any other is undefined.
int16_t HostCallback(int16_t request, ComponentRecord*, HostHandle block)
{
    // Each request writes its answer through the block the library passes, so every branch first
    // requires a non-null block.
    if (request == ObjectTracker::kRequest && block != nullptr) {
        *reinterpret_cast<ObjectTracker**>(block) = &Tracker();
        return 0;
    }
    if (request == kg::hostlibs::kHostRunLoopRequest && block != nullptr) {
        *reinterpret_cast<kg::hostlibs::HostRunLoop**>(block) = &PlugInHost::RunLoop();
        return 0;
    }
    if (request == kg::hostlibs::kHostGenericWindowRequest && block != nullptr) {
        *reinterpret_cast<int32_t*>(block) = genericWindowPreferred ? 1 : 0;
        return 0;
    }
    if (request == kg::hostlibs::kHostStartPresetRequest && block != nullptr && !startPreset.empty()) {
        auto* name = reinterpret_cast<kg::hostlibs::HostPresetName*>(block);
        // Truncates to leave room for the terminator; if the text held 32 bytes, a 40-character
        // name would keep its first 31 characters.
        const size_t length = std::min(startPreset.size(), sizeof name->text - 1);
        std::memcpy(name->text, startPreset.data(), length);
        name->text[length] = '\0';
        return 0;
    }
    return kRequestNotHandled;
}

// The first byte is the length and the characters follow it; the length is capped at capacity - 1.
// For example, a length byte of 200 with capacity 32 yields 31 characters.
std::string PascalText(const char* pascal, size_t capacity)
{
    const size_t length = std::min<size_t>(static_cast<uint8_t>(pascal[0]), capacity - 1);
    return std::string(pascal + 1, length);
}

} // namespace

// Never destroyed, for the same reason as the tracker: HostCallback hands its address to the
// library.
kg::hostlibs::EventLoop& PlugInHost::RunLoop()
{
    static auto* loop = new kg::hostlibs::EventLoop();
    return *loop;
}

void PlugInHost::SetGenericWindowPreferred(bool preferred)
{
    genericWindowPreferred = preferred;
}

// The stored name is copied into each start preset request, so it reaches only instances the
// library opens afterwards.
void PlugInHost::SetStartPreset(const std::string& name)
{
    startPreset = name;
}

PlugInHost::PlugInHost() = default;

PlugInHost::~PlugInHost()
{
    // Close is noexcept, so destroying a host never throws, even with instances still open.
    Close();
}

// An empty module path falls back to the working directory; lexically_normal folds the "..", so
// /opt/x/bin/../lib/libtoneplug.so becomes /opt/x/lib/libtoneplug.so.
std::filesystem::path PlugInHost::DefaultLibraryPath()
{
    const std::filesystem::path self = kg::platform::ModulePath();
    const std::filesystem::path folder = self.empty() ? std::filesystem::current_path() : self.parent_path();
    return (folder / ".." / "lib" / "libtoneplug.so").lexically_normal();
}

void PlugInHost::Check(int32_t code, const std::string& what)
{
    if (code != 0)
        throw PlugInHostError(what + " failed: " + ResultText(code), code);
}

void PlugInHost::Open(const std::filesystem::path& library)
{
    // Only one library per host: call Close before opening another.
    if (loaded)
        throw PlugInHostError("a plug-in library is already open: '" + path.string() + "'");
    // With an error_code, exists does not throw; a path that cannot be checked is reported as
    // missing.
    std::error_code ec;
    if (!std::filesystem::exists(library, ec))
        throw PlugInHostError("plug-in library '" + library.string() + "' does not exist");
    std::string reason;
    std::unique_ptr<SharedLibrary> opened = SharedLibrary::Load(library, reason, kUnmap);
    if (!opened)
        throw PlugInHostError("cannot load plug-in library '" + library.string() + "': " + reason);
    // Throwing from here destroys opened on the way out, so a library without an entry point is
    // released again.
    auto lookup = [&](const char* name) {
        void* symbol = opened->Symbol(name);
        if (symbol == nullptr)
            throw PlugInHostError("'" + library.string() + "' is not a plug-in library: it has no entry point '" +
                                  name + "'");
        return symbol;
    };
    auto* open = reinterpret_cast<int32_t (*)(int32_t)>(lookup("WinPlugInOpen"));
    auto* close = reinterpret_cast<int32_t (*)()>(lookup("WinPlugInClose"));
    auto* get = reinterpret_cast<int32_t (*)(uint32_t, RawFn*)>(lookup("_PI_GetRoutineDescriptor"));
    // NewPlugIn is only required to exist; its address is not kept.
    lookup("NewPlugIn");
    const int32_t result = open(kInterfaceVersion);
    if (result != 0) {
        // A refused version opened nothing; any other failure still counted
        // the open, which a close takes back.
        if (result != -1)
            close();
        if (result == -1)
            throw PlugInHostError("plug-in library '" + library.string() + "' refused interface version 73", result);
        throw PlugInHostError("plug-in library '" + library.string() + "' failed to open: " + ResultText(result),
                              result);
    }
    // The host's state is set only after a successful open, so the Close in the catch below sees a
    // loaded library and runs its close routine.
    loaded = std::move(opened);
    path = library;
    getRoutine = get;
    closeLibrary = close;
    // A library that fails its first selector calls is closed and released, and the rethrown error
    // keeps the original code.
    try {
        // The library asks for the object tracker that its adaptors publish
        // to through the host callback.
        Routine<int32_t (*)(HostCallbackProc)>(HostSelector::SetHostCallback)(&HostCallback);
        // The count is discarded; the call only proves that the selector getter works.
        int16_t types = 0;
        Check(Routine<int32_t (*)(int16_t*)>(HostSelector::GetProcessTypeCount)(&types), "counting the effect types");
    } catch (const PlugInHostError& error) {
        Close();
        throw PlugInHostError("plug-in library '" + library.string() + "' is not usable: " + error.what(),
                              error.Code());
    }
}

void PlugInHost::Close() noexcept
{
    // Closing twice, or destroying a host whose Open failed, does nothing.
    if (!loaded)
        return;
    // A library without a close routine still gets its library close.
    if (RawFn close = FindRoutine(HostSelector::CloseProcess))
        for (const auto& [key, state] : instances)
            reinterpret_cast<int32_t (*)(uint32_t, int32_t)>(close)(key.first, key.second);
    instances.clear();
    // The library close runs before loaded.reset(), because that routine lives in the library's
    // own code.
    closeLibrary();
    loaded.reset();
    getRoutine = nullptr;
    closeLibrary = nullptr;
}

// Throws when no library is open, when the getter reports an error, or when it returns 0 with a
// null routine.
PlugInHost::RawFn PlugInHost::RawRoutine(HostSelector selector) const
{
    if (!loaded)
        throw PlugInHostError("no plug-in library is open");
    RawFn routine = nullptr;
    const int32_t result = getRoutine(SelectorNumber(selector), &routine);
    if (result != 0 || routine == nullptr)
        throw PlugInHostError("the plug-in library has no routine for selector " +
                                  std::to_string(SelectorNumber(selector)) + ": " + ResultText(result),
                              result);
    return routine;
}

// The noexcept lookup used by Close: it turns every failure into a null routine instead of an
// exception.
PlugInHost::RawFn PlugInHost::FindRoutine(HostSelector selector) const noexcept
{
    if (!loaded || getRoutine == nullptr)
        return nullptr;
    RawFn routine = nullptr;
    return getRoutine(SelectorNumber(selector), &routine) == 0 ? routine : nullptr;
}

std::vector<PlugInTypeInfo> PlugInHost::ListTypes()
{
    int16_t count = 0;
    Check(Routine<int32_t (*)(int16_t*)>(HostSelector::GetProcessTypeCount)(&count), "counting the effect types");
    std::vector<PlugInTypeInfo> types;
    auto ids = Routine<int32_t (*)(int32_t, uint32_t*, uint32_t*, uint32_t*)>(HostSelector::GetPlugInIds);
    auto name = Routine<int32_t (*)(uint32_t, int32_t, char*)>(HostSelector::GetName);
    // Type numbers run from 1 to the count; the ids routine fills the manufacturer id, the second
    // code and the type id of each.
    for (int32_t number = 1; number <= count; ++number) {
        PlugInTypeInfo info;
        Check(ids(number, &info.manufacturerId, &info.secondCode, &info.typeId),
              "reading the ids of effect type " + std::to_string(number));
        char pascal[256] = {};
        // The routine is told 63 as its limit while the buffer has 256 bytes, and PascalText caps
        // the read at 255 characters.
        Check(name(info.typeId, 63, pascal), "reading the name of effect type '" + FourCCText(info.typeId) + "'");
        info.name = PascalText(pascal, sizeof pascal);
        types.push_back(info);
    }
    return types;
}

std::vector<PlugInControlInfo> PlugInHost::ListControls(const PlugInInstance& instance)
{
    const int32_t count = ControlCount(instance);
    auto nameOf = Routine<int32_t (*)(uint32_t, int32_t, int32_t, char*)>(HostSelector::GetControlName);
    auto defaultOf = Routine<int32_t (*)(uint32_t, int32_t, int32_t, int32_t*)>(HostSelector::GetControlDefaultValue);
    std::vector<PlugInControlInfo> controls;
    for (int32_t index = 1; index <= count; ++index) {
        PlugInControlInfo info;
        info.index = index;
        char pascal[64] = {};
        Check(nameOf(instance.typeId, instance.index, index, pascal),
              "reading the name of control " + std::to_string(index));
        // Names are capped at 31 characters even though the buffer holds 64 bytes.
        info.name = PascalText(pascal, 32);
        Check(defaultOf(instance.typeId, instance.index, index, &info.defaultValue),
              "reading the default of control " + std::to_string(index));
        // The default's text is empty when the library cannot format it.
        info.defaultText = ControlValueText(instance, index, info.defaultValue);
        controls.push_back(info);
    }
    // Control ids travel only in the settings chunk, whose entries are named
    // by id in control order. With one entry per control the order gives the
    // ids; otherwise each control is told apart by the entry that changes
    // with it.
    const uint32_t elck = kg::FourCC("elck");
    std::vector<uint8_t> saved;
    try {
        // If the chunk cannot be saved or parsed, the controls come back with every id left at 0.
        saved = SaveChunk(instance, elck);
    } catch (const PlugInHostError&) {
        return controls;
    }
    ChunkDataParser parser;
    if (parser.ParseBytes(saved.data(), saved.size()) != 0)
        return controls;
    // Takes the first four characters of an entry name and pads shorter names with spaces; for
    // example "gn" becomes 'g','n',' ',' ', that is 0x676E2020.
    auto idOf = [](const std::string& name) {
        uint32_t id = 0;
        for (size_t i = 0; i < 4; ++i)
            id = (id << 8) | (i < name.size() ? static_cast<uint8_t>(name[i]) : uint8_t(' '));
        return id;
    };
    // With exactly one entry per control, the n-th entry names the n-th control.
    if (parser.Count() == count) {
        for (int32_t i = 0; i < count; ++i)
            controls[size_t(i)].id = idOf(parser.NameAt(i));
        return controls;
    }
    for (PlugInControlInfo& control : controls) {
        const int32_t current = GetControl(instance, control.index);
        // Probes with an extreme value that differs from the current one (INT32_MIN, or INT32_MAX
        // when the control already holds INT32_MIN), then restores the current value.
        const int32_t probe = current == INT32_MIN ? INT32_MAX : INT32_MIN;
        SetControl(instance, control.index, probe);
        std::vector<uint8_t> changed = SaveChunk(instance, elck);
        SetControl(instance, control.index, current);
        ChunkDataParser after;
        // A chunk that fails to parse or changes its entry count tells nothing, so that control
        // keeps id 0.
        if (after.ParseBytes(changed.data(), changed.size()) != 0 || after.Count() != parser.Count())
            continue;
        int32_t hit = -1;
        int32_t hits = 0;
        for (int32_t i = 0; i < parser.Count(); ++i)
            if (after.ValueAt(i) != parser.ValueAt(i)) {
                hit = i;
                ++hits;
            }
        // Zero changed entries, or more than one, leave the id at 0; only a single changed entry
        // is trusted.
        if (hits == 1)
            control.id = idOf(parser.NameAt(hit));
    }
    return controls;
}

void PlugInHost::SetSampleRate(int32_t rate)
{
    Check(Routine<int32_t (*)(int32_t)>(HostSelector::SetSampleRate)(rate),
          "setting the sample rate to " + std::to_string(rate));
}

PlugInInstance PlugInHost::CreateInstance(uint32_t typeId)
{
    HostTracker& tracker = Tracker();
    tracker.Arm();
    PlugInInstance instance{typeId, 0};
    // The index is the instance number the library hands back, and together with the type id it
    // keys instances.
    Check(Routine<int32_t (*)(uint32_t, int32_t*)>(HostSelector::OpenProcess)(typeId, &instance.index),
          "opening an instance of effect type '" + FourCCText(typeId) + "'");
    InstanceState state;
    // Takes the worker published during OpenProcess; the adaptor pointer is stored but not used
    // elsewhere in this file.
    const auto [routine, customData] = tracker.NewWorker(&state.adaptor);
    // Real-time only when both the routine and the host copy of the block exist; otherwise the
    // instance renders offline.
    state.realTime = routine != nullptr && customData != nullptr;
    state.routine = routine;
    state.customData = customData;
    instances[{typeId, instance.index}] = state;
    return instance;
}

void PlugInHost::DestroyInstance(const PlugInInstance& instance)
{
    // Throws for an unknown instance before anything is closed; the entry is erased before
    // CloseProcess, so even a failed close leaves the instance forgotten.
    State(instance);
    instances.erase({instance.typeId, instance.index});
    Check(Routine<int32_t (*)(uint32_t, int32_t)>(HostSelector::CloseProcess)(instance.typeId, instance.index),
          "closing instance " + std::to_string(instance.index) + " of '" + FourCCText(instance.typeId) + "'");
}

PlugInHost::InstanceState& PlugInHost::State(const PlugInInstance& instance)
{
    auto found = instances.find({instance.typeId, instance.index});
    if (found == instances.end())
        throw PlugInHostError("no open instance " + std::to_string(instance.index) + " of '" +
                              FourCCText(instance.typeId) + "'");
    return found->second;
}

const PlugInHost::InstanceState& PlugInHost::State(const PlugInInstance& instance) const
{
    // State does not modify the map, so the const overload reuses the non-const one.
    return const_cast<PlugInHost*>(this)->State(instance);
}

bool PlugInHost::IsRealTime(const PlugInInstance& instance) const
{
    return State(instance).realTime;
}

int32_t PlugInHost::InputCount(const PlugInInstance& instance)
{
    return ChannelCount(instance, true);
}

int32_t PlugInHost::OutputCount(const PlugInInstance& instance)
{
    return ChannelCount(instance, false);
}

int32_t PlugInHost::ChannelCount(const PlugInInstance& instance, bool inputs)
{
    const InstanceState& state = State(instance);
    // Real-time counts come from the custom data block and leave out the side-chain input; offline
    // counts come from the type's selectors.
    if (state.realTime) {
        const auto route = ReadRenderCustomData(state.customData);
        return inputs ? route.mainInputs : route.outputs;
    }
    int16_t count = 0;
    const HostSelector selector = inputs ? HostSelector::GetInputChannels : HostSelector::GetOutputChannels;
    Check(Routine<int32_t (*)(uint32_t, int32_t, int16_t*)>(selector)(instance.typeId, instance.index, &count),
          inputs ? "reading the input channel count" : "reading the output channel count");
    return count;
}

int32_t PlugInHost::ControlCount(const PlugInInstance& instance)
{
    int16_t count = 0;
    Check(Routine<int32_t (*)(uint32_t, int32_t, int16_t*)>(HostSelector::GetNumControls)(instance.typeId,
                                                                                          instance.index, &count),
          "counting the controls");
    return count;
}

void PlugInHost::SetControl(const PlugInInstance& instance, int32_t index, int32_t value)
{
    // Indices are 1-based, and the bound is asked from the library on every call.
    if (index < 1 || index > ControlCount(instance))
        throw PlugInHostError("no control " + std::to_string(index) + " in '" + FourCCText(instance.typeId) + "'");
    Check(Routine<int32_t (*)(uint32_t, int32_t, int32_t, int32_t)>(HostSelector::CommitControlValue)(
              instance.typeId, instance.index, index, value),
          "setting control " + std::to_string(index));
}

int32_t PlugInHost::GetControl(const PlugInInstance& instance, int32_t index)
{
    if (index < 1 || index > ControlCount(instance))
        throw PlugInHostError("no control " + std::to_string(index) + " in '" + FourCCText(instance.typeId) + "'");
    int32_t value = 0;
    Check(Routine<int32_t (*)(uint32_t, int32_t, int32_t, int32_t*)>(HostSelector::GetControlValue)(
              instance.typeId, instance.index, index, &value),
          "reading control " + std::to_string(index));
    return value;
}

std::string PlugInHost::ControlValueText(const PlugInInstance& instance, int32_t index, int32_t value)
{
    // The routine is allowed 255 characters, and the last byte is forced to 0 so the text is
    // terminated whatever the routine wrote.
    char text[260] = {};
    // This routine takes the type id as a signed word.
    const int32_t result =
        Routine<int32_t (*)(int32_t, int32_t, int32_t, int32_t, char*, int32_t)>(HostSelector::GetControlValueTextC)(
            static_cast<int32_t>(instance.typeId), instance.index, index, value, text, 255);
    if (result != 0)
        return std::string();
    text[sizeof text - 1] = 0;
    return text;
}

RealtimeRoute PlugInHost::Route(const PlugInInstance& instance) const
{
    const InstanceState& state = State(instance);
    if (!state.realTime)
        throw PlugInHostError("instance of '" + FourCCText(instance.typeId) + "' has no real-time render routine");
    const RenderCustomData custom = ReadRenderCustomData(state.customData);
    RealtimeRoute route;
    route.routine = state.routine;
    route.customData = state.customData;
    route.mainInputs = custom.mainInputs;
    route.sideChainInputs = custom.sideChainInput != 0 ? 1 : 0;
    route.outputs = custom.outputs;
    // The ports are read from the host copy at the time of this call.
    route.hostSampleCount = custom.hostSampleCount != 0;
    return route;
}

void PlugInHost::RenderRealtime(const PlugInInstance& instance, std::span<const float* const> inputs,
                                std::span<float* const> outputs, int32_t frames)
{
    const InstanceState& state = State(instance);
    if (!state.realTime)
        throw PlugInHostError("instance of '" + FourCCText(instance.typeId) + "' has no real-time render routine");
    const RenderCustomData custom = ReadRenderCustomData(state.customData);
    const int32_t mainInputs = custom.mainInputs;
    const int32_t sideChain = custom.sideChainInput != 0 ? 1 : 0;
    const int32_t outputCount = custom.outputs;
    // The spans may hold more pointers than the instance has ports; the extra ones are never
    // touched.
    if (int32_t(inputs.size()) < mainInputs || int32_t(outputs.size()) < outputCount)
        throw PlugInHostError("the instance renders " + std::to_string(mainInputs) + " inputs and " +
                              std::to_string(outputCount) + " outputs; " + std::to_string(inputs.size()) + " and " +
                              std::to_string(outputs.size()) + " were given");
    if (frames < 0)
        throw PlugInHostError("negative frame count");
    const bool hostBlocks = custom.hostSampleCount != 0;
    // Per call, the host's sample count is capped at 4096 frames; without it every call renders
    // kFixedBlock frames.
    const int32_t block = hostBlocks ? std::min(frames, 4096) : kFixedBlock;
    // Ports are laid out as main inputs, then the side-chain input, then outputs, in both slots
    // and record.
    const int32_t ports = mainInputs + sideChain + outputCount;
    // The slots hold the buffer pointers the routine reads (and, when it
    // fails, overwrites with the fallback buffer).
    std::vector<float*> slots(size_t(ports), nullptr);
    // Words 0 and 1 stay 0, word 2 is the host copy of the custom data block, and words 3 onwards
    // are the addresses of the slots, one per port.
    std::vector<intptr_t> record(size_t(3 + ports), 0);
    record[2] = reinterpret_cast<intptr_t>(state.customData);
    for (int32_t p = 0; p < ports; ++p)
        record[size_t(3 + p)] = reinterpret_cast<intptr_t>(&slots[size_t(p)]);
    // At least 1, so the scratch vectors are never empty when frames is 0.
    const size_t blockSize = size_t(std::max(block, 1));
    std::vector<float> scratchIn(size_t(mainInputs + sideChain) * blockSize, 0.0f);
    std::vector<float> scratchOut(size_t(outputCount) * blockSize, 0.0f);
    std::vector<float> fallback(blockSize, 0.0f);
    intptr_t info[kRenderInfoWords] = {};
    for (int32_t done = 0; done < frames;) {
        // For example, 100 fixed-block frames render as 32, 32 and 32 in place, then 4 frames
        // padded.
        const int32_t now = hostBlocks ? std::min(block, frames - done) : std::min(kFixedBlock, frames - done);
        // A fixed block longer than what is left is rendered from padded
        // copies; otherwise the caller's buffers are used in place.
        const bool padded = !hostBlocks && now < kFixedBlock;
        // Cleared every block, so the side-chain input always reads silence and padding never
        // carries samples from an earlier block.
        std::fill(scratchIn.begin(), scratchIn.end(), 0.0f);
        for (int32_t i = 0; i < mainInputs + sideChain; ++i) {
            float* scratch = scratchIn.data() + size_t(i) * blockSize;
            if (i < mainInputs && padded)
                std::copy_n(inputs[size_t(i)] + done, now, scratch);
            // Main inputs go to the routine in place through a writable slot; the side chain, and
            // every input of a padded block, read scratch memory instead.
            slots[size_t(i)] = i < mainInputs && !padded ? const_cast<float*>(inputs[size_t(i)] + done) : scratch;
        }
        for (int32_t j = 0; j < outputCount; ++j)
            slots[size_t(mainInputs + sideChain + j)] =
                padded ? scratchOut.data() + size_t(j) * blockSize : outputs[size_t(j)] + done;
        // The slots as handed over; if the routine replaced a pointer (with the fallback buffer),
        // the block counts as failed.
        std::vector<float*> given(slots);
        info[kRenderFallbackBuffer] = reinterpret_cast<intptr_t>(fallback.data());
        info[kRenderSampleCount] = now;
        const intptr_t result = state.routine(record.data(), info);
        if (result != 0 || slots != given)
            throw PlugInHostError("the render routine of '" + FourCCText(instance.typeId) + "' failed at frame " +
                                  std::to_string(done));
        // Only the first now frames of each padded output are copied back, so the caller's buffers
        // are never written beyond frames.
        if (padded)
            for (int32_t j = 0; j < outputCount; ++j)
                std::copy_n(scratchOut.data() + size_t(j) * blockSize, now, outputs[size_t(j)] + done);
        done += now;
    }
}

int32_t PlugInHost::RenderOffline(const PlugInInstance& instance, std::span<const float* const> inputs,
                                  std::span<float* const> outputs, int32_t frames)
{
    // Only checks that the instance is open; the spans' sizes are not compared with the instance's
    // channel counts.
    State(instance);
    if (frames < 0)
        throw PlugInHostError("negative frame count");
    const int32_t inputCount = int32_t(inputs.size());
    const int32_t outputCount = int32_t(outputs.size());
    // Sized once and never resized, so the record addresses given to the connect routines stay
    // valid until the disconnects.
    std::vector<std::array<intptr_t, kConnWords>> inRecords{size_t(inputCount)};
    std::vector<std::array<intptr_t, kConnWords>> outRecords{size_t(outputCount)};
    auto connectIn = Routine<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(HostSelector::ConnectInput);
    auto connectOut = Routine<int32_t (*)(uint32_t, int32_t, int32_t, intptr_t)>(HostSelector::ConnectOutput);
    auto disconnectIn = Routine<int32_t (*)(uint32_t, int32_t, int32_t)>(HostSelector::DisconnectInput);
    auto disconnectOut = Routine<int32_t (*)(uint32_t, int32_t, int32_t)>(HostSelector::DisconnectOutput);
    auto render = Routine<int32_t (*)(uint32_t, int32_t, int32_t*)>(HostSelector::RenderBlock);
    const uint32_t type = instance.typeId;
    const int32_t index = instance.index;
    int32_t connectedIn = 0;
    int32_t connectedOut = 0;
    // Disconnects in reverse order, and only the ports whose connect succeeded; the results are
    // ignored.
    auto disconnect = [&]() {
        for (int32_t i = connectedIn; i >= 1; --i)
            disconnectIn(type, index, i);
        for (int32_t j = connectedOut; j >= 1; --j)
            disconnectOut(type, index, j);
    };
    int32_t rendered = 0;
    try {
        // A counter advances only after its Check passes, so a failed connect is not disconnected.
        for (; connectedIn < inputCount; ++connectedIn)
            Check(connectIn(type, index, connectedIn + 1,
                            reinterpret_cast<intptr_t>(inRecords[size_t(connectedIn)].data())),
                  "connecting input " + std::to_string(connectedIn + 1));
        for (; connectedOut < outputCount; ++connectedOut)
            Check(connectOut(type, index, connectedOut + 1,
                             reinterpret_cast<intptr_t>(outRecords[size_t(connectedOut)].data())),
                  "connecting output " + std::to_string(connectedOut + 1));
        for (int32_t done = 0; done < frames;) {
            const int32_t now = std::min(kOfflineBlock, frames - done);
            for (int32_t i = 0; i < inputCount; ++i) {
                // Each block's buffer pointers and frame count are written into the connected
                // records before the render call reads them.
                inRecords[size_t(i)][kConnBuffer] = reinterpret_cast<intptr_t>(inputs[size_t(i)] + done);
                inRecords[size_t(i)][kConnFrames] = now;
            }
            for (int32_t j = 0; j < outputCount; ++j) {
                outRecords[size_t(j)][kConnBuffer] = reinterpret_cast<intptr_t>(outputs[size_t(j)] + done);
                outRecords[size_t(j)][kConnFrames] = now;
            }
            int32_t count = 0;
            Check(render(type, index, &count), "rendering offline at frame " + std::to_string(done));
            // Sums the frames the library reports, which may differ from frames.
            rendered += count;
            done += now;
        }
    } catch (...) {
        disconnect();
        throw;
    }
    disconnect();
    return rendered;
}

std::vector<uint8_t> PlugInHost::SaveChunk(const PlugInInstance& instance, uint32_t chunkId)
{
    int32_t size = 0;
    Check(Routine<int32_t (*)(uint32_t, int32_t, uint32_t, int32_t*)>(HostSelector::GetChunkSize)(
              instance.typeId, instance.index, chunkId, &size),
          "sizing the chunk '" + FourCCText(chunkId) + "'");
    // The size must at least cover the header and is capped at 64 MiB (64 << 20 bytes).
    if (size < int32_t(SFicPlugInChunk::kHeaderSize) || size > (64 << 20))
        throw PlugInHostError("the chunk '" + FourCCText(chunkId) + "' has an impossible size " + std::to_string(size));
    // Words of the header are read in place: keep the buffer word aligned.
    std::vector<uint8_t> bytes(size_t(size), 0);
    auto* chunk = reinterpret_cast<SFicPlugInChunk*>(bytes.data());
    // The header's size and chunk id are filled in before the call, and the size is compared
    // afterwards.
    chunk->size = size;
    chunk->chunkID = chunkId;
    Check(Routine<int32_t (*)(uint32_t, int32_t, uint32_t, SFicPlugInChunk*)>(HostSelector::GetChunk)(
              instance.typeId, instance.index, chunkId, chunk),
          "saving the chunk '" + FourCCText(chunkId) + "'");
    if (chunk->size != size)
        throw PlugInHostError("the chunk '" + FourCCText(chunkId) + "' changed its size while it was saved");
    return bytes;
}

void PlugInHost::RestoreChunk(const PlugInInstance& instance, const std::vector<uint8_t>& chunk)
{
    if (chunk.size() < SFicPlugInChunk::kHeaderSize)
        throw PlugInHostError("a chunk of " + std::to_string(chunk.size()) + " bytes is shorter than its header");
    // Copied because SetChunk takes a pointer to a mutable chunk; the chunk id comes from the
    // header, not from the caller.
    std::vector<uint8_t> copy(chunk);
    auto* header = reinterpret_cast<SFicPlugInChunk*>(copy.data());
    // The size word must cover the header and fit within the bytes given; trailing bytes beyond it
    // are allowed.
    if (header->size < int32_t(SFicPlugInChunk::kHeaderSize) || size_t(header->size) > copy.size())
        throw PlugInHostError("the chunk's size word " + std::to_string(header->size) + " does not match its " +
                              std::to_string(chunk.size()) + " bytes");
    Check(Routine<int32_t (*)(uint32_t, int32_t, uint32_t, SFicPlugInChunk*)>(HostSelector::SetChunk)(
              instance.typeId, instance.index, header->chunkID, header),
          "restoring the chunk '" + FourCCText(header->chunkID) + "'");
}
