#pragma once
#include "midi/MidiBackend.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <semaphore.h>
#include <string>
#include <thread>

#include <jack/ringbuffer.h>

struct _jack_client;
struct _jack_port;

/** MIDI devices of a running JACK server: an input device is another
 *  client's MIDI output port, an output device another client's MIDI input
 *  port. The backend's own client ("tonehost-midi") joins the server named
 *  by JACK_DEFAULT_SERVER (or the default one) at the first listing and never
 *  starts a server; without one it lists nothing and tries again at the next
 *  listing.
 *
 *  Opening an input makes a MIDI input port of the backend's client and
 *  connects the device to it. The JACK process callback only copies the
 *  channel messages it finds into a lock-free ring and wakes the delivery
 *  thread; the sinks are called on that thread, never inside the process
 *  callback. A device port that goes away is nothing unusual on a JACK
 *  graph: the input stays open, silent, and is connected again when a port
 *  of that name comes back. Only a server that goes away is reported to the
 *  inputs it fed. Methods are for the owner thread. */
class MidiJackBackend final : public MidiBackend {
public:
    /** Inputs open at once, at most. */
    static constexpr int kMaxInputs = 64;

    /** `clientName` is the JACK client the backend opens on the default server. */
    explicit MidiJackBackend(std::string clientName = "tonehost-midi");
    /** Closes the client and stops the delivery thread. */
    ~MidiJackBackend() override;
    MidiJackBackend(const MidiJackBackend&) = delete;
    MidiJackBackend& operator=(const MidiJackBackend&) = delete;

    std::vector<Device> ListInputs() override;
    std::vector<Device> ListOutputs() override;
    uint32_t OpenInput(const std::string& id, MidiInputSink* sink, void*& token) override;
    void CloseInput(void* token) override;
    uint32_t CheckOutput(const std::string& id) override;

private:
    struct Slot {
        // Published to the process callback last, withdrawn from it first.
        std::atomic<_jack_port*> port{nullptr};
        // Below: owner thread and delivery thread, under mutex_.
        uint32_t generation = 0;
        std::string source;
        MidiInputSink* sink = nullptr;
        bool lost = false;
        // The device port was missing at the last check: connect it when back.
        bool absent = false;
    };
    /** One message in the ring: which slot (and which opening of it) and the bytes. */
    struct Event {
        uint16_t slot;
        uint32_t generation;
        uint32_t packed;
    };

    bool Connect();
    void Disconnect();
    std::vector<Device> List(unsigned long flags);
    static int ProcessCallback(uint32_t frames, void* self);
    static void PortRegistered(uint32_t port, int registered, void* self);
    static void ServerGone(void* self);
    int Process(uint32_t frames) noexcept;
    void Deliver();
    /** Reports inputs of a server that went away, notes device ports that
     *  are missing and connects those that are back; `appeared`: ports were
     *  registered since the last check, so a source may have come back
     *  between two checks. [delivery thread] */
    void CheckSources(bool appeared);
    void WaitForCycle();

    _jack_client* client_ = nullptr;
    std::chrono::steady_clock::time_point lastFailure_{};
    std::string requestedName_;
    std::string clientName_; // as the server named it (it renames duplicates)
    jack_ringbuffer_t* ring_ = nullptr;
    sem_t wake_{};
    std::thread delivery_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> checkSources_{false};
    std::atomic<bool> portsAppeared_{false};
    std::atomic<bool> serverGone_{false};
    std::atomic<uint64_t> cycles_{0};
    std::array<std::atomic<uint32_t>, kMaxInputs> generations_{};
    std::array<Slot, kMaxInputs> slots_;
    std::mutex mutex_;
};
