#pragma once
// What the device-call tests record from an input callback, and a JACK
// client with one MIDI output port that plays the part of a keyboard.
#include "midi/MidiCalls.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kgtest {

struct CallbackLog {
    struct Call {
        uint32_t message;
        uintptr_t param1;
    };
    std::mutex mutex;
    std::vector<Call> calls;

    static void Proc(HMIDIIN, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t)
    {
        auto* log = reinterpret_cast<CallbackLog*>(instance);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->calls.push_back({message, param1});
    }
    std::vector<Call> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto out = calls;
        calls.clear();
        return out;
    }
    size_t Count(uint32_t message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const auto& call : calls)
            n += call.message == message;
        return n;
    }
};

template <class Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** A JACK client "kg-keys" with a MIDI output port "out" that writes one
 *  three-byte message per Send in its next cycle. */
class JackKeyboard {
public:
    explicit JackKeyboard(jack_client_t* client) : client_(client)
    {
        if (!client_)
            return;
        port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, &JackKeyboard::Process, this);
        jack_activate(client_);
    }
    ~JackKeyboard() { Close(); }
    void Close()
    {
        if (client_)
            jack_client_close(client_);
        client_ = nullptr;
    }
    bool Ok() const { return client_ && port_; }
    std::string PortName() const { return std::string(jack_get_client_name(client_)) + ":out"; }
    void Send(uint8_t status, uint8_t data1, uint8_t data2)
    {
        pending_.store(uint32_t(status) | uint32_t(data1) << 8 | uint32_t(data2) << 16 | 1u << 24);
    }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* keys = static_cast<JackKeyboard*>(self);
        void* buffer = jack_port_get_buffer(keys->port_, frames);
        jack_midi_clear_buffer(buffer);
        const uint32_t message = keys->pending_.exchange(0);
        if (message != 0) {
            const jack_midi_data_t bytes[3] = {jack_midi_data_t(message), jack_midi_data_t(message >> 8),
                                               jack_midi_data_t(message >> 16)};
            jack_midi_event_write(buffer, 0, bytes, 3);
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::atomic<uint32_t> pending_{0};
};

} // namespace kgtest
