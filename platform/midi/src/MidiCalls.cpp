/*
 * Implements Windows-style midiIn and midiOut calls over a replaceable list of MidiBackend
 * objects, kept in one process-wide MidiSystem guarded by its mutex. Device indexes refer to a
 * list of (backend, device) pairs. That list is built on first lookup and rebuilt by each
 * GetNumDevs call. Opening an input creates a MidiInDevice, which the backend feeds as a
 * MidiInputSink. Data reaches the client callback only between midiInStart and midiInStop, stamped
 * with milliseconds since the start. Opening an output only checks the device and holds its
 * backend.
 */
#include "midi/MidiCalls.h"

#include "midi/MidiAlsaBackend.h"
#include "midi/MidiBackend.h"
#include "midi/MidiJackBackend.h"
#include "platform/Utf16Codec.h"

#include <chrono>
#include <mutex>
#include <new>

// An open input: the sink a backend delivers to. Its mutex is held while a
// callback runs, so stopping waits for a running callback and then none runs.
struct MidiInDevice final : MidiInputSink {
    // Shared ownership keeps the backend alive even if SetMidiBackends or ResetMidiBackends
    // replaces the system's list while this input is open.
    std::shared_ptr<MidiBackend> backend;
    // Value chosen by the backend in OpenInput and handed back unchanged to CloseInput.
    void* token = nullptr;
    // Stays null for CALLBACK_NULL, which makes Call a no-op.
    MidiInCallback callback = nullptr;
    uintptr_t instance = 0;
    // Set from MIDI_IO_STATUS; only then may data be reported as MIM_MOREDATA.
    bool status = false;

    // Also guards started and startTime against midiInStart and midiInStop running on other
    // threads.
    std::mutex deliveryMutex;
    bool started = false;
    // Zero point of data timestamps, set each time the input goes from stopped to started.
    std::chrono::steady_clock::time_point startTime;

    void Call(uint32_t message, uintptr_t param1, uintptr_t param2)
    {
        if (callback)
            callback(this, message, instance, param1, param2);
    }

    // Messages that arrive while stopped are dropped, not queued. Example: started 1500 ms ago, a
    // message with more=true on a status-enabled input calls back MIM_MOREDATA with param1 the
    // packed bytes and param2 1500.
    void OnShortMessage(uint32_t packed, bool more) override
    {
        std::lock_guard<std::mutex> lock(deliveryMutex);
        if (!started)
            return;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime);
        Call(more && status ? MIM_MOREDATA : MIM_DATA, packed, uintptr_t(elapsed.count()));
    }

    // Unlike data, loss is reported even when the input is stopped.
    void OnDeviceLost() override
    {
        std::lock_guard<std::mutex> lock(deliveryMutex);
        Call(MIM_ERROR, 0, 0);
    }
};

// An open output: only its backend, kept alive while the output is open.
struct MidiOutDevice {
    std::shared_ptr<MidiBackend> backend;
};

namespace {

// One list entry, pairing a device with the backend that listed it so that an index resolves to
// both.
struct ListedDevice {
    std::shared_ptr<MidiBackend> backend;
    MidiBackend::Device device;
};

// Process-wide state; mutex guards every other field. The listed flags tell "never listed" apart
// from "listed and empty".
struct MidiSystem {
    std::mutex mutex;
    bool defaults = true;
    std::vector<std::shared_ptr<MidiBackend>> backends;
    std::vector<ListedDevice> inputs;
    std::vector<ListedDevice> outputs;
    bool inputsListed = false;
    bool outputsListed = false;
};

MidiSystem& System()
{
    static MidiSystem system;
    return system;
}

// Called with the system's mutex held.
const std::vector<std::shared_ptr<MidiBackend>>& Backends(MidiSystem& system)
{
    // After SetMidiBackends, defaults is false, so an empty list stays empty and no device is
    // seen; after ResetMidiBackends the ALSA and JACK pair is created on next use.
    if (system.defaults && system.backends.empty())
        system.backends = {std::make_shared<MidiAlsaBackend>(), std::make_shared<MidiJackBackend>()};
    return system.backends;
}

// Called with the mutex held. Concatenates in backend order: if ALSA lists 2 inputs and JACK 3,
// index 3 is JACK's second input.
std::vector<ListedDevice> List(MidiSystem& system, bool inputs)
{
    std::vector<ListedDevice> list;
    for (const auto& backend : Backends(system))
        for (auto& device : inputs ? backend->ListInputs() : backend->ListOutputs())
            list.push_back({backend, std::move(device)});
    return list;
}

// Lists only once, so an index stays stable between a GetNumDevs call and a later lookup. The
// pointer is valid only while the mutex is held, since relisting replaces the vector. An
// out-of-range index answers null.
const ListedDevice* Find(MidiSystem& system, bool inputs, uintptr_t index)
{
    auto& listed = inputs ? system.inputsListed : system.outputsListed;
    auto& list = inputs ? system.inputs : system.outputs;
    if (!listed) {
        list = List(system, inputs);
        listed = true;
    }
    return index < list.size() ? &list[index] : nullptr;
}

// Converts a UTF-8 name into the fixed UTF-16 buffer, truncated to leave room for a terminator and
// zero-filled to the end; invalid UTF-8 becomes "?".
void CopyName(const std::string& name, char16_t (&out)[kMidiProductNameLength])
{
    std::u16string wide;
    if (!kg::platform::Utf8ToUtf16(name, wide))
        wide.assign(1, u'?');
    // For a buffer of L units, at most L-1 are copied; if the last of them is a high surrogate
    // whose partner was cut off, it is dropped as well.
    size_t length = std::min<size_t>(wide.size(), kMidiProductNameLength - 1);
    // Never end on the first half of a surrogate pair.
    if (length > 0 && length < wide.size() && wide[length - 1] >= 0xD800 && wide[length - 1] < 0xDC00)
        --length;
    for (size_t i = 0; i < kMidiProductNameLength; ++i)
        out[i] = i < length ? wide[i] : u'\0';
}

/** Lists the devices of one direction again; answers how many there are. */
uint32_t ListDevices(bool inputs)
{
    auto& system = System();
    std::lock_guard<std::mutex> lock(system.mutex);
    auto& list = inputs ? system.inputs : system.outputs;
    // Always relists, so new devices appear, and indexes taken from an earlier list may now name
    // other devices.
    list = List(system, inputs);
    (inputs ? system.inputsListed : system.outputsListed) = true;
    return uint32_t(list.size());
}

/** Fills the capabilities of a listed device: its name, the rest zero. */
template <class Caps>
MMRESULT FillCaps(bool inputs, uintptr_t device, Caps* caps, uint32_t size)
{
    // Only the exact structure size is accepted.
    if (!caps || size != sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    auto& system = System();
    std::lock_guard<std::mutex> lock(system.mutex);
    const ListedDevice* listed = Find(system, inputs, device);
    if (!listed)
        return MMSYSERR_BADDEVICEID;
    *caps = Caps{};
    CopyName(listed->device.name, caps->szPname);
    return MMSYSERR_NOERROR;
}

/** A new handle of `Device` on listed device `index` of one direction,
 *  with its backend; `id` receives the device's id. */
template <class Device>
MMRESULT NewHandle(bool inputs, uint32_t index, std::unique_ptr<Device>& handle, std::string& id)
{
    auto& system = System();
    std::lock_guard<std::mutex> lock(system.mutex);
    const ListedDevice* listed = Find(system, inputs, index);
    if (!listed)
        return MMSYSERR_BADDEVICEID;
    // A nothrow allocation turns out-of-memory into MMSYSERR_ERROR rather than an exception.
    handle.reset(new (std::nothrow) Device);
    if (!handle)
        return MMSYSERR_ERROR;
    handle->backend = listed->backend;
    // Copying the id lets the caller make backend calls after the system mutex is released.
    id = listed->device.id;
    return MMSYSERR_NOERROR;
}

/** Takes `backends` (or the default ones when `defaults`); every device is
 *  listed again when next asked for. */
void ReplaceBackends(bool defaults, std::vector<std::shared_ptr<MidiBackend>> backends)
{
    auto& system = System();
    std::lock_guard<std::mutex> lock(system.mutex);
    system.defaults = defaults;
    system.backends = std::move(backends);
    // The old lists are dropped. Open handles keep their own references to their backends.
    system.inputs.clear();
    system.outputs.clear();
    system.inputsListed = system.outputsListed = false;
}

} // namespace

// Returns a copy of the list, creating the defaults first if needed.
std::vector<std::shared_ptr<MidiBackend>> GetMidiBackends()
{
    auto& system = System();
    std::lock_guard<std::mutex> lock(system.mutex);
    return Backends(system);
}

// An empty vector here means no devices, not the defaults.
void SetMidiBackends(std::vector<std::shared_ptr<MidiBackend>> backends)
{
    ReplaceBackends(false, std::move(backends));
}

void ResetMidiBackends()
{
    ReplaceBackends(true, {});
}

uint32_t midiInGetNumDevs()
{
    return ListDevices(true);
}

MMRESULT midiInGetDevCapsW(uintptr_t device, MIDIINCAPSW* caps, uint32_t size)
{
    return FillCaps(true, device, caps, size);
}

// On success, the caller owns the new MidiInDevice as the handle until midiInClose.
MMRESULT midiInOpen(HMIDIIN* device, uint32_t index, uintptr_t callback, uintptr_t instance, uint32_t flags)
{
    if (!device)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    // Only null and function callbacks are accepted; other kinds answer MMSYSERR_INVALFLAG.
    const uint32_t kind = flags & 0x70000;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;
    std::unique_ptr<MidiInDevice> handle;
    std::string id;
    if (const MMRESULT result = NewHandle(true, index, handle, id); result != MMSYSERR_NOERROR)
        return result;
    handle->callback = kind == CALLBACK_FUNCTION ? reinterpret_cast<MidiInCallback>(callback) : nullptr;
    handle->instance = instance;
    handle->status = (flags & MIDI_IO_STATUS) != 0;
    // A backend error code is returned as is, and the unique_ptr frees the handle.
    if (const uint32_t result = handle->backend->OpenInput(id, handle.get(), handle->token); result != 0)
        return result;
    // The input is still stopped here; data flows only after midiInStart.
    handle->Call(MIM_OPEN, 0, 0);
    *device = handle.release();
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> lock(device->deliveryMutex);
    // Starting twice keeps the first start time, so timestamps keep counting.
    if (!device->started) {
        device->started = true;
        device->startTime = std::chrono::steady_clock::now();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> lock(device->deliveryMutex);
    device->started = false;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN device)
{
    return midiInStop(device);
}

// Order matters: stopping ends data delivery, closing at the backend stops it referencing the
// sink, and only then is MIM_CLOSE sent and the device freed.
MMRESULT midiInClose(HMIDIIN device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    midiInStop(device);
    device->backend->CloseInput(device->token);
    device->Call(MIM_CLOSE, 0, 0);
    delete device;
    return MMSYSERR_NOERROR;
}

uint32_t midiOutGetNumDevs()
{
    return ListDevices(false);
}

MMRESULT midiOutGetDevCapsW(uintptr_t device, MIDIOUTCAPSW* caps, uint32_t size)
{
    const MMRESULT result = FillCaps(false, device, caps, size);
    if (result == MMSYSERR_NOERROR)
        caps->wChannelMask = 0xFFFF;
    return result;
}

// The callback, instance and flags arguments are ignored.
MMRESULT midiOutOpen(HMIDIOUT* device, uint32_t index, uintptr_t, uintptr_t, uint32_t)
{
    if (!device)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    std::unique_ptr<MidiOutDevice> handle;
    std::string id;
    if (const MMRESULT result = NewHandle(false, index, handle, id); result != MMSYSERR_NOERROR)
        return result;
    if (const uint32_t result = handle->backend->CheckOutput(id); result != 0)
        return result;
    *device = handle.release();
    return MMSYSERR_NOERROR;
}

// Only checks the handle.
MMRESULT midiOutReset(HMIDIOUT device)
{
    return device ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutClose(HMIDIOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // Freeing the handle drops its reference to the backend.
    delete device;
    return MMSYSERR_NOERROR;
}
