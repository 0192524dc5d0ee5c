/*
 * Receives MIDI input through JACK. A client opened on demand registers one input port per open
 * input, in a fixed table of slots, and connects it to the chosen source port. The real-time
 * process callback copies short channel messages into a ring buffer and posts a semaphore. A
 * delivery thread drains the ring under mutex_ and passes each message to its slot's sink,
 * skipping messages whose slot generation has changed. The same thread handles port and shutdown
 * notices by marking inputs lost or reconnecting returning sources.
 */
#include "midi/MidiJackBackend.h"
#include "platform/CancelShield.h"

#include "midi/MidiCalls.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace {

// Ring capacity in events; when it is full, Process drops further events.
constexpr size_t kRingEvents = 4096;
constexpr auto kRetryPause = std::chrono::seconds(10);

} // namespace

// The ring, the semaphore and the delivery thread last for the object's whole life; the JACK
// client is opened later by Connect.
MidiJackBackend::MidiJackBackend(std::string clientName) : requestedName_(std::move(clientName))
{
    ring_ = jack_ringbuffer_create(kRingEvents * sizeof(Event));
    sem_init(&wake_, 0, 0);
    delivery_ = std::thread([this] { Deliver(); });
}

MidiJackBackend::~MidiJackBackend()
{
    // Disconnecting first marks inputs lost; then quit_ and a post wake the thread so that join
    // returns before the semaphore and ring are freed.
    Disconnect();
    quit_.store(true);
    sem_post(&wake_);
    delivery_.join();
    sem_destroy(&wake_);
    jack_ringbuffer_free(ring_);
}

// Reuses a live client and replaces one whose server has gone. JackNoStartServer means only an
// already running server is used.
bool MidiJackBackend::Connect()
{
    if (client_ && !serverGone_.load())
        return true;
    if (client_)
        Disconnect();
    const auto now = std::chrono::steady_clock::now();
    // A missing server is asked again only after a pause, not at every listing.
    if (lastFailure_ != std::chrono::steady_clock::time_point{} && now - lastFailure_ < kRetryPause)
        return false;
    jack_status_t status{};
    jack_client_t* client = jack_client_open(requestedName_.c_str(), JackNoStartServer, &status);
    if (!client) {
        lastFailure_ = now;
        return false;
    }
    lastFailure_ = {};
    // The callbacks are installed before jack_activate, so the first cycle already reaches
    // Process.
    jack_set_process_callback(client, &MidiJackBackend::ProcessCallback, this);
    jack_set_port_registration_callback(client, &MidiJackBackend::PortRegistered, this);
    jack_on_shutdown(client, &MidiJackBackend::ServerGone, this);
    if (jack_activate(client) != 0) {
        jack_client_close(client);
        lastFailure_ = now;
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    serverGone_.store(false);
    client_ = client;
    // The granted name may differ from the requested one; List uses it to hide this client's own
    // ports.
    clientName_ = jack_get_client_name(client);
    return true;
}

void MidiJackBackend::Disconnect()
{
    jack_client_t* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        client = client_;
        client_ = nullptr;
        // Inputs still open keep their slot, marked lost, until closed.
        for (auto& slot : slots_) {
            // A cleared port makes Process skip the slot from its next cycle.
            slot.port.store(nullptr);
            if (slot.sink && !slot.lost) {
                slot.lost = true;
                slot.sink->OnDeviceLost();
            }
        }
    }
    // A client whose server has gone is left to libjack: the next client any
    // part of the process opens makes libjack delete it, and closing it then
    // would use freed memory.
    if (client && !serverGone_.load())
        jack_client_close(client);
}

// Skips this client's own ports by their "name:" prefix: with client name "k", "k:in_1" is skipped
// and "synth:out" is kept. On no server, the list is empty.
std::vector<MidiBackend::Device> MidiJackBackend::List(unsigned long flags)
{
    std::vector<Device> list;
    if (!Connect())
        return list;
    const char** names = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!names)
        return list;
    const std::string own = clientName_ + ":";
    for (const char** name = names; *name; ++name)
        if (std::string(*name).compare(0, own.size(), own) != 0)
            list.push_back({*name, *name});
    jack_free(names);
    return list;
}

// A device to read from is a JACK port that outputs MIDI, so inputs list JackPortIsOutput;
// ListOutputs does the reverse.
std::vector<MidiBackend::Device> MidiJackBackend::ListInputs()
{
    return List(JackPortIsOutput);
}

std::vector<MidiBackend::Device> MidiJackBackend::ListOutputs()
{
    return List(JackPortIsInput);
}

uint32_t MidiJackBackend::OpenInput(const std::string& id, MidiInputSink* sink, void*& token)
{
    if (!Connect())
        return MMSYSERR_NODRIVER;
    jack_port_t* source = jack_port_by_name(client_, id.c_str());
    if (!source || !(jack_port_flags(source) & JackPortIsOutput))
        return MMSYSERR_BADDEVICEID;
    // A live slot on the same source answers MMSYSERR_ALLOCATED, while a lost one does not block.
    // The first slot without a sink is taken; all slots full answers MMSYSERR_ERROR.
    int free = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < kMaxInputs; ++i) {
            if (slots_[size_t(i)].sink && !slots_[size_t(i)].lost && slots_[size_t(i)].source == id)
                return MMSYSERR_ALLOCATED;
            if (!slots_[size_t(i)].sink && free < 0)
                free = i;
        }
    }
    if (free < 0)
        return MMSYSERR_ERROR;
    // Slot 0 gives port "in_1".
    const std::string portName = "in_" + std::to_string(free + 1);
    jack_port_t* port = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!port)
        return MMSYSERR_ERROR;
    const int connected = jack_connect(client_, id.c_str(), jack_port_name(port));
    // EEXIST means the ports were already connected, which counts as success.
    if (connected != 0 && connected != EEXIST) {
        jack_port_unregister(client_, port);
        return MMSYSERR_BADDEVICEID;
    }
    Slot& slot = slots_[size_t(free)];
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A new generation makes Deliver discard events still queued for the slot's previous
        // input.
        slot.generation += 1;
        slot.source = id;
        slot.sink = sink;
        slot.lost = false;
        slot.absent = false;
        generations_[size_t(free)].store(slot.generation, std::memory_order_relaxed);
    }
    // The port is published last, with release, so Process sees it only after the slot is fully
    // set.
    slot.port.store(port, std::memory_order_release);
    token = &slot;
    return MMSYSERR_NOERROR;
}

// Clearing the port stops Process from using it on new cycles, and WaitForCycle lets a cycle under
// way finish before the port is unregistered.
void MidiJackBackend::CloseInput(void* token)
{
    auto* slot = static_cast<Slot*>(token);
    jack_port_t* port = slot->port.exchange(nullptr);
    if (port && client_) {
        // The process callback may hold the port for the cycle under way.
        WaitForCycle();
        jack_port_unregister(client_, port);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A null sink frees the slot for reuse and makes Deliver drop its queued events.
    slot->sink = nullptr;
    slot->source.clear();
    slot->lost = false;
    slot->absent = false;
}

uint32_t MidiJackBackend::CheckOutput(const std::string& id)
{
    if (!Connect())
        return MMSYSERR_NODRIVER;
    jack_port_t* port = jack_port_by_name(client_, id.c_str());
    if (!port || !(jack_port_flags(port) & JackPortIsInput))
        return MMSYSERR_BADDEVICEID;
    return MMSYSERR_NOERROR;
}

// Waiting for two increments covers a cycle that had already loaded the port when the wait began.
// The wait ends after 500 ms or when the server has gone, since cycles then stop.
void MidiJackBackend::WaitForCycle()
{
    const uint64_t start = cycles_.load();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (cycles_.load() < start + 2 && !serverGone_.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int MidiJackBackend::ProcessCallback(uint32_t frames, void* self)
{
    // Shielded from JACK's asynchronous thread cancel (platform/CancelShield.h).
    return kg::platform::CallShieldedFromCancel([&] { return static_cast<MidiJackBackend*>(self)->Process(frames); });
}

// Runs on JACK's real-time thread and takes no lock. Events longer than 3 bytes, and status bytes
// below 0x80 or from 0xF0 on, are skipped. Example: 90 3C 64 packs to 0x643C90, with data bytes
// masked to 7 bits.
int MidiJackBackend::Process(uint32_t frames) noexcept
{
    bool pushed = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
        jack_port_t* port = slots_[i].port.load(std::memory_order_acquire);
        if (!port)
            continue;
        void* buffer = jack_port_get_buffer(port, frames);
        const uint32_t count = jack_midi_get_event_count(buffer);
        for (uint32_t e = 0; e < count; ++e) {
            jack_midi_event_t event{};
            if (jack_midi_event_get(&event, buffer, e) != 0 || event.size == 0 || event.size > 3)
                continue;
            const uint8_t status = event.buffer[0];
            if (status < 0x80 || status >= 0xF0)
                continue;
            Event out{uint16_t(i), generations_[i].load(std::memory_order_relaxed), status};
            if (event.size > 1)
                out.packed |= uint32_t(event.buffer[1] & 0x7F) << 8;
            if (event.size > 2)
                out.packed |= uint32_t(event.buffer[2] & 0x7F) << 16;
            if (jack_ringbuffer_write_space(ring_) < sizeof(Event))
                break; // the delivery thread is behind: drop rather than wait
            jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(&out), sizeof(Event));
            pushed = true;
        }
    }
    // Counted every cycle, even without events, for WaitForCycle.
    cycles_.fetch_add(1, std::memory_order_release);
    if (pushed)
        sem_post(&wake_);
    return 0;
}

// Only sets a flag and wakes the delivery thread, which does the work in CheckSources.
void MidiJackBackend::PortRegistered(uint32_t, int registered, void* self)
{
    auto* backend = static_cast<MidiJackBackend*>(self);
    (registered ? backend->portsAppeared_ : backend->checkSources_).store(true);
    sem_post(&backend->wake_);
}

// serverGone_ ends WaitForCycle's wait, makes Connect replace the client and makes the next check
// mark every open input lost.
void MidiJackBackend::ServerGone(void* self)
{
    auto* backend = static_cast<MidiJackBackend*>(self);
    backend->serverGone_.store(true);
    backend->checkSources_.store(true);
    sem_post(&backend->wake_);
}

// With the server gone, each open input is reported lost once. Otherwise a source missing from the
// graph marks its slot absent. It is reconnected only after it was absent or a registration was
// seen, and only when not already connected.
void MidiJackBackend::CheckSources(bool appeared)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const bool gone = serverGone_.load() || !client_;
    for (auto& slot : slots_) {
        if (!slot.sink || slot.lost)
            continue;
        if (gone) {
            slot.lost = true;
            slot.sink->OnDeviceLost();
            continue;
        }
        jack_port_t* source = jack_port_by_name(client_, slot.source.c_str());
        if (source == nullptr) {
            slot.absent = true;
            continue;
        }
        // A port that left and came back between two checks is only seen by
        // its registration.
        jack_port_t* own = slot.port.load(std::memory_order_acquire);
        if (own == nullptr || !(slot.absent || appeared) || jack_port_connected_to(own, slot.source.c_str()))
            continue;
        const int connected = jack_connect(client_, slot.source.c_str(), jack_port_name(own));
        if (connected == 0 || connected == EEXIST)
            slot.absent = false;
    }
}

// Each wait lasts at most 200 ms, and a timeout also runs a source check.
void MidiJackBackend::Deliver()
{
    while (true) {
        // Port notifications may come before the port is gone from the
        // graph, so open inputs are also checked a few times a second.
        timespec until{};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += 200 * 1000 * 1000;
        if (until.tv_nsec >= 1000 * 1000 * 1000) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000 * 1000 * 1000;
        }
        const bool woken = sem_timedwait(&wake_, &until) == 0;
        if (quit_.load())
            return;
        const bool appeared = portsAppeared_.exchange(false);
        if (checkSources_.exchange(false) || !woken || appeared)
            CheckSources(appeared);
        Event event{};
        while (jack_ringbuffer_read_space(ring_) >= sizeof(Event)) {
            jack_ringbuffer_read(ring_, reinterpret_cast<char*>(&event), sizeof(Event));
            // True when another whole event is already queued; it feeds MIM_MOREDATA.
            const bool more = jack_ringbuffer_read_space(ring_) >= sizeof(Event);
            // Taken per event, so CloseInput and other calls can interleave with a long drain.
            std::lock_guard<std::mutex> lock(mutex_);
            Slot& slot = slots_[event.slot];
            if (slot.sink && !slot.lost && slot.generation == event.generation)
                slot.sink->OnShortMessage(event.packed, more);
        }
    }
}
