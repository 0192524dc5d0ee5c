#pragma once
// A JACK dummy server of a test's own, under a name no other running test
// uses (PooledJackName), so a test may change its period or stop it without
// disturbing the others.
#include <jack/jack.h>

#include <chrono>
#include <memory>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "PooledJackName.h"

namespace kgtest {

class JackTestServer {
public:
    /** Starts `jackd -n NAME --no-realtime -d dummy -r RATE -p PERIOD` and
     *  waits up to fifteen seconds until it answers. Running() tells whether it
     *  did (no jackd installed, or it failed to start). */
    explicit JackTestServer(int period = 64, int rate = 48000) : period_(period), rate_(rate) { Start(); }
    ~JackTestServer() { Stop(); }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    /** Starts the server again under its name after Stop, as a user brings a
     *  server back; answers Running(). */
    bool Start()
    {
        if (name_.Name().empty() || pid_ > 0)
            return running_;
        const std::string periodText = std::to_string(period_);
        const std::string rateText = std::to_string(rate_);
        pid_ = fork();
        if (pid_ == 0) {
            // The server ends with the test, even when the test is killed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("jackd", "jackd", "-n", name_.Name().c_str(), "--no-realtime", "-d", "dummy", "-r", rateText.c_str(),
                   "-p", periodText.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 300 && pid_ > 0; ++i) {
            // Only our own server counts: one that ended at once found the
            // name taken by a server nobody holds any more.
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return running_;
            }
            if (jack_client_t* probe = Open("kgtest-probe")) {
                jack_client_close(probe);
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    return running_;
                }
                running_ = true;
                return running_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return running_;
    }

    bool Running() const { return running_; }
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
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                running_ = false;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        running_ = false;
    }

private:
    PooledJackName name_;
    int period_;
    int rate_;
    pid_t pid_ = -1;
    bool running_ = false;
};

} // namespace kgtest
