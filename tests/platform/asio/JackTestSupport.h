#pragma once
// JACK servers and probe clients for the live driver and module tests.
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/prctl.h>
#include <cstdint>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "JackdProcess.h"
#include "PooledJackName.h"

namespace kgtest {

/** True when a client can join the named server (the default one when
 *  empty). */
inline bool JackServerAnswers(const std::string& server = {})
{
    jack_status_t status{};
    const std::string name = UniqueJackClientName("kg-probe");
    jack_client_t* client =
        server.empty() ? jack_client_open(name.c_str(), JackNoStartServer, &status)
                       : jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                          &status, server.c_str());
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

/** How long a live test waits for what a server surely does in the end: a
 *  non-real-time server on a loaded machine can drop cycles for seconds, and
 *  a wait that succeeds returns at once. */
inline constexpr std::chrono::milliseconds kServerWait{10000};

/** Waits up to `timeout` for `done`. */
template <class Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds timeout = kServerWait)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** A dummy JACK server of the test's own (48000 Hz, 64 frames, no real-time
 *  scheduling), under a name no other running test uses (PooledJackName),
 *  so that tests may change its period or end it. The tag names its log. */
class PrivateJackServer {
public:
    explicit PrivateJackServer(const std::string& tag) : jackd_(name_.Name(), 48000, 64, tag + "-" + name_.Name())
    {
        if (Name().empty()) {
            failure_ = "no name of the test servers' pool came free";
            return;
        }
        // A server that already answers under the name is someone else's
        // (one left running by a test that died): it is not ours to change.
        if (JackServerAnswers(Name())) {
            failure_ = "a server named " + Name() + " runs already, not started by this test";
            return;
        }
        running_ = jackd_.Start([this] { return JackServerAnswers(Name()); }, std::chrono::milliseconds(15000));
        if (!running_)
            failure_ = jackd_.Failure();
    }
    ~PrivateJackServer() { Kill(); }
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    bool Running() const { return running_; }
    /** Why the server did not start, in jackd's words where it gave any. */
    const std::string& Failure() const { return failure_; }
    const std::string& Name() const { return name_.Name(); }
    /** Ends the server as a user does. A terminated server leaves the
     *  machine's server registry (which has room for a few servers only); a
     *  killed one would keep its entry, so SIGKILL is the last resort. */
    void Kill()
    {
        jackd_.Stop();
        running_ = false;
    }

private:
    PooledJackName name_;
    JackdProcess jackd_;
    bool running_ = false;
    std::string failure_;
};

/** Two clients on a server: "source" plays one impulse on its output port
 *  when armed, "sink" notes where the first non-zero sample of its input
 *  port arrives, in absolute frames. */
class ImpulseProbe {
public:
    explicit ImpulseProbe(const std::string& server = {})
    {
        source_ = Open("kg-source", server);
        sink_ = Open("kg-sink", server);
        if (!source_ || !sink_)
            return;
        out_ = jack_port_register(source_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        in_ = jack_port_register(sink_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(source_, &ImpulseProbe::SourceProcess, this);
        jack_set_process_callback(sink_, &ImpulseProbe::SinkProcess, this);
        ok_ = out_ && in_ && jack_activate(source_) == 0 && jack_activate(sink_) == 0;
    }
    ~ImpulseProbe()
    {
        if (sink_)
            jack_client_close(sink_);
        if (source_)
            jack_client_close(source_);
    }

    bool Ok() const { return ok_; }
    jack_client_t* Client() const { return source_; }
    std::string SourcePort() const { return jack_port_name(out_); }
    std::string SinkPort() const { return jack_port_name(in_); }
    /** Plays `amplitude` at frame `offset` of the next cycle. */
    void Fire(float amplitude, uint32_t offset)
    {
        amplitude_.store(amplitude);
        offset_.store(offset);
        heardAt_.store(-1);
        firedAt_.store(-1);
        armed_.store(true, std::memory_order_release);
    }
    bool Heard() const { return heardAt_.load(std::memory_order_acquire) >= 0; }
    /** The delay most of `times` impulses take, -1 when one was not heard.
     *  On a loaded machine a non-real-time server runs some cycles late or
     *  out of their usual order, so a single impulse can come back a period
     *  late or even a period early; most of them take the path's own delay. */
    int64_t UsualDelay(float amplitude, uint32_t offset, int times = 8)
    {
        std::map<int64_t, int> seen;
        for (int i = 0; i < times; ++i) {
            if (!FireUntilHeard(amplitude, offset))
                return -1;
            ++seen[Delay()];
        }
        const auto usual = std::max_element(seen.begin(), seen.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
        return usual->first;
    }
    /** Fires until the impulse is heard: a connection made just before may
     *  take a few cycles to reach the server's graph, and on a loaded machine
     *  a cycle in which a client did not finish loses what passed through it
     *  (the server logs an xrun), so many short attempts beat a few long ones.
     *
     *  Each impulse goes out at an offset of its own within the cycle (from
     *  `offset` up): the paths under test delay by whole periods, so an
     *  impulse of an earlier attempt that arrives late lands at another
     *  offset than the one just fired and is not taken for it. */
    bool FireUntilHeard(float amplitude, uint32_t offset)
    {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const int64_t period = jack_get_buffer_size(source_);
            uint32_t at = offset + fires_++ % 7;
            if (period > 0 && at >= uint32_t(period))
                at = offset;
            Fire(amplitude, at);
            if (WaitFor([this] { return Heard(); }, std::chrono::milliseconds(250)) &&
                (period <= 0 || Delay() % period == 0))
                return true;
            // Not heard in time, or a late one heard: stop listening until a
            // late impulse has surely passed.
            armed_.store(false);
            firedAt_.store(-1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    int64_t Delay() const { return heardAt_.load() - firedAt_.load(); }
    float HeardValue() const { return heardValue_.load(); }

private:
    static jack_client_t* Open(const char* base, const std::string& server)
    {
        jack_status_t status{};
        const std::string name = UniqueJackClientName(base);
        return server.empty()
                   ? jack_client_open(name.c_str(), JackNoStartServer, &status)
                   : jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                      &status, server.c_str());
    }
    static int SourceProcess(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<ImpulseProbe*>(arg);
        auto* out = static_cast<float*>(jack_port_get_buffer(self->out_, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
            out[i] = 0.0f;
        const uint32_t offset = self->offset_.load();
        if (self->armed_.exchange(false, std::memory_order_acq_rel) && offset < frames) {
            out[offset] = self->amplitude_.load();
            self->firedAt_.store(static_cast<int64_t>(jack_last_frame_time(self->source_)) + offset,
                                 std::memory_order_release);
        }
        return 0;
    }
    static int SinkProcess(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<ImpulseProbe*>(arg);
        const auto* in = static_cast<const float*>(jack_port_get_buffer(self->in_, frames));
        if (self->firedAt_.load(std::memory_order_acquire) < 0 || self->Heard())
            return 0;
        for (jack_nframes_t i = 0; i < frames; ++i) {
            if (in[i] != 0.0f) {
                self->heardValue_.store(in[i]);
                self->heardAt_.store(static_cast<int64_t>(jack_last_frame_time(self->sink_)) + i,
                                     std::memory_order_release);
                break;
            }
        }
        return 0;
    }

    jack_client_t* source_ = nullptr;
    jack_client_t* sink_ = nullptr;
    jack_port_t* out_ = nullptr;
    jack_port_t* in_ = nullptr;
    bool ok_ = false;
    std::atomic<float> amplitude_{0.0f};
    std::atomic<uint32_t> offset_{0};
    std::atomic<bool> armed_{false};
    std::atomic<int64_t> firedAt_{-1};
    std::atomic<int64_t> heardAt_{-1};
    std::atomic<float> heardValue_{0.0f};
    uint32_t fires_ = 0;
};

} // namespace kgtest
