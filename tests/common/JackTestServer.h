#pragma once
// A JACK dummy server of a test's own, under a name no other running test
// uses (PooledJackName), so a test may change its period or stop it without
// disturbing the others.
#include <jack/jack.h>

#include <chrono>
#include <string>

#include "JackdProcess.h"
#include "PooledJackName.h"

namespace kgtest {

class JackTestServer {
public:
    /** Starts `jackd -n NAME --no-realtime -d dummy -r RATE -p PERIOD` and
     *  waits up to fifteen seconds until it answers. Running() tells whether it
     *  did, Failure() why not. */
    explicit JackTestServer(int period = 64, int rate = 48000) : jackd_(name_.Name(), rate, period, name_.Name())
    {
        Start();
    }
    ~JackTestServer() { Stop(); }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    /** Starts the server again under its name after Stop, as a user brings a
     *  server back; answers Running(). */
    bool Start()
    {
        if (name_.Name().empty())
            failure_ = "no name of the test servers' pool came free";
        else if (!running_)
            running_ = jackd_.Start(
                [this] {
                    jack_client_t* probe = Open("kgtest-probe");
                    if (probe != nullptr)
                        jack_client_close(probe);
                    return probe != nullptr;
                },
                std::chrono::milliseconds(15000));
        if (!running_ && !name_.Name().empty())
            failure_ = jackd_.Failure();
        return running_;
    }

    bool Running() const { return running_; }
    /** Why the server did not start, in jackd's words where it gave any. */
    const std::string& Failure() const { return failure_; }
    /** The server's name: JACK_DEFAULT_SERVER for a child process. */
    const std::string& Name() const { return name_.Name(); }

    /** Opens a client on this server (null when it does not answer), its
     *  name made unique for the process. */
    jack_client_t* Open(const char* clientName) const
    {
        jack_status_t status{};
        return jack_client_open(UniqueJackClientName(clientName).c_str(),
                                jack_options_t(JackNoStartServer | JackServerName), &status, name_.Name().c_str());
    }

    /** Stops the server (as a crash or a user would: SIGTERM, then SIGKILL). */
    void Stop()
    {
        jackd_.Stop(std::chrono::milliseconds(10000));
        running_ = false;
    }

private:
    PooledJackName name_;
    JackdProcess jackd_;
    bool running_ = false;
    std::string failure_;
};

} // namespace kgtest
