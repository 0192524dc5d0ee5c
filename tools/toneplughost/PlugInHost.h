#pragma once
// A small host of a plug-in library: loads it as the real host does and
// drives it through the selector table.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "HostSelector.h"
#include "PlugInHostError.h"
#include "hostlibs/HostRunLoop.h"

/** An effect type as the library lists it. */
struct PlugInTypeInfo {
    uint32_t typeId = 0;
    uint32_t manufacturerId = 0;
    uint32_t secondCode = 0;
    std::string name;
};

/** A control of an instance (indices are 1-based). `id` is 0 when the
 *  library did not reveal it through its settings chunk. */
struct PlugInControlInfo {
    int32_t index = 0;
    uint32_t id = 0;
    std::string name;
    int32_t defaultValue = 0;
    std::string defaultText;
};

/** An instance of an effect type: its type id and the host's 1-based
 *  instance index. */
struct PlugInInstance {
    uint32_t typeId = 0;
    int32_t index = 0;
};

/** What a host needs to call a real-time instance's render routine itself:
 *  the routine its adaptor published, the host's copy of the custom data
 *  block, and the port counts read from that block. */
struct RealtimeRoute {
    intptr_t (*routine)(intptr_t*, intptr_t*) = nullptr;
    uint8_t* customData = nullptr;
    int32_t mainInputs = 0;
    int32_t sideChainInputs = 0; // 0 or 1
    int32_t outputs = 0;
    bool hostSampleCount = false; // false: the routine renders 32 frames per call
};

namespace kg::platform {
class SharedLibrary;
}

/** Loads a plug-in library with dlopen (RTLD_NOW | RTLD_LOCAL), opens it with
 *  interface version 73, hands it the host callback and the object tracker,
 *  and drives effect types and instances through the routines it hands out
 *  by selector. Real-time instances render through the routine that their
 *  adaptor published; offline instances through connection records and the
 *  render selector. Every failure is thrown as a PlugInHostError with a
 *  message for the user.
 *
 *  Threads: [main thread] for everything; one host drives one library at a
 *  time. Several hosts of one library in a process share its state, as
 *  processes of one real host do. */
class PlugInHost {
public:
    PlugInHost();
    /** Closes the library (instances still open are closed first). */
    ~PlugInHost();
    PlugInHost(const PlugInHost&) = delete;
    PlugInHost& operator=(const PlugInHost&) = delete;

    /** The build's plug-in library beside this program: ../lib/libtoneplug.so
     *  relative to the executable's folder. */
    static std::filesystem::path DefaultLibraryPath();

    /** Loads and opens a library. Throws when it cannot be loaded, lacks an
     *  entry point, refuses version 73 or fails to open. */
    void Open(const std::filesystem::path& library);
    /** Closes every instance still open, then the library. Never throws. */
    void Close() noexcept;
    bool IsOpen() const noexcept { return loaded != nullptr; }
    const std::filesystem::path& LibraryPath() const noexcept { return path; }

    /** The effect types in the library's order. */
    std::vector<PlugInTypeInfo> ListTypes();
    /** The controls of an instance with names, defaults and ids. */
    std::vector<PlugInControlInfo> ListControls(const PlugInInstance& instance);

    /** Sets the session's sample rate (selector 7). */
    void SetSampleRate(int32_t rate);

    /** Opens an instance of a type. */
    PlugInInstance CreateInstance(uint32_t typeId);
    /** Closes an instance. */
    void DestroyInstance(const PlugInInstance& instance);
    /** Whether the instance's adaptor published a render routine (a
     *  real-time type); offline instances render through RenderOffline. */
    bool IsRealTime(const PlugInInstance& instance) const;
    /** Channels the instance renders: real-time from its published ports
     *  (main inputs; a side-chain input is fed silence), offline from the
     *  type's channel counts. */
    int32_t InputCount(const PlugInInstance& instance);
    int32_t OutputCount(const PlugInInstance& instance);

    int32_t ControlCount(const PlugInInstance& instance);
    /** Commits a 32-bit control value (selector 99). */
    void SetControl(const PlugInInstance& instance, int32_t index, int32_t value);
    int32_t GetControl(const PlugInInstance& instance, int32_t index);
    /** The text the control shows for a value. */
    std::string ControlValueText(const PlugInInstance& instance, int32_t index, int32_t value);

    /** The render routine and port layout of a real-time instance, for a
     *  caller that renders on its own audio thread (LiveRenderer). Throws
     *  for an offline instance. The route stays valid until the instance is
     *  destroyed. */
    RealtimeRoute Route(const PlugInInstance& instance) const;

    /** Renders `frames` frames through the published routine: one pointer
     *  per input and per output channel (InputCount / OutputCount of them).
     *  Blocks are 32 frames unless the instance takes the host's sample
     *  count; a last partial block is rendered padded with silence. */
    void RenderRealtime(const PlugInInstance& instance, std::span<const float* const> inputs,
                        std::span<float* const> outputs, int32_t frames);
    /** Renders through the offline path: connects one record per channel,
     *  calls the render selector and disconnects again. Answers the frames
     *  the instance reported. */
    int32_t RenderOffline(const PlugInInstance& instance, std::span<const float* const> inputs,
                          std::span<float* const> outputs, int32_t frames);

    /** The instance's settings chunk (header and data) of a chunk id. */
    std::vector<uint8_t> SaveChunk(const PlugInInstance& instance, uint32_t chunkId);
    /** Restores a chunk made by SaveChunk. */
    void RestoreChunk(const PlugInInstance& instance, const std::vector<uint8_t>& chunk);

    /** The routine of a selector as the given function type, for calls that
     *  this class does not wrap. Throws when the library has none. */
    template <class F>
    F Routine(HostSelector selector) const
    {
        return reinterpret_cast<F>(RawRoutine(selector));
    }

    /** The run loop the library's editor registers its window and idle
     *  timer with (handed over through the host callback). The host pumps
     *  it on its main thread (`RunOnce`) while an editor is open. */
    static kg::hostlibs::EventLoop& RunLoop();
    /** Whether the host asks libraries for their generic window of an
     *  instance's controls instead of the plug-in's own editor (off by
     *  default); set before the library opens its instances. */
    static void SetGenericWindowPreferred(bool preferred);
    /** The preset the host names for the instances the library opens from
     *  now on (empty: none); the library selects it as its editor's preset
     *  menu does, so its editor shows that preset. */
    static void SetStartPreset(const std::string& name);

    /** Throws a PlugInHostError naming what failed when `code` is not 0. */
    static void Check(int32_t code, const std::string& what);

private:
    /** The instance's input (or output) channel count. */
    int32_t ChannelCount(const PlugInInstance& instance, bool inputs);
    using RawFn = void (*)();
    RawFn RawRoutine(HostSelector selector) const;
    /** The routine of a selector, or null when the library has none. */
    RawFn FindRoutine(HostSelector selector) const noexcept;

    struct InstanceState {
        bool realTime = false;
        intptr_t (*routine)(intptr_t*, intptr_t*) = nullptr;
        uint8_t* customData = nullptr; // the host's copy of the block
        void* adaptor = nullptr;
    };
    InstanceState& State(const PlugInInstance& instance);
    const InstanceState& State(const PlugInInstance& instance) const;

    std::unique_ptr<kg::platform::SharedLibrary> loaded;
    std::filesystem::path path;
    int32_t (*getRoutine)(uint32_t, RawFn*) = nullptr;
    int32_t (*closeLibrary)() = nullptr;
    std::map<std::pair<uint32_t, int32_t>, InstanceState> instances;
};
