#pragma once
// Starting jackd for a test: the entries that killed servers left in JACK's
// table of servers are cleared first, jackd's error lines go to a log in the
// temporary folder ($TMPDIR), and a server that does not start says why in
// jackd's own words.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kgtest {

/** Empties the entries of JACK's table of servers whose servers no longer
 *  run (scripts/jack-servers; running servers keep theirs): jackd takes back
 *  a killed server's entry only for a server of the same name, and refuses
 *  every server once the table's eight entries are taken. Needs the source
 *  folder in KG_SOURCE_DIR, which ctest sets; without it nothing is cleared. */
inline void ClearStaleJackServers()
{
    const char* source = std::getenv("KG_SOURCE_DIR");
    if (source == nullptr)
        return;
    const std::string script = std::string(source) + "/scripts/jack-servers";
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, 1);
        execlp("python3", "python3", script.c_str(), "--clear-stale", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid > 0)
        waitpid(pid, nullptr, 0);
}

/** A jackd of a test's own: `jackd -n NAME --no-realtime -d dummy -r RATE
 *  -p PERIOD`, ended with the test even when the test is killed. */
class JackdProcess {
public:
    /** `logTag` names the log in the temporary folder that keeps jackd's
     *  error lines. */
    JackdProcess(std::string name, int rate, int period, const std::string& logTag)
        : name_(std::move(name)), rate_(rate), period_(period),
          log_((std::filesystem::temp_directory_path() / ("kg-jackd-" + logTag + ".log")).string())
    {
    }
    ~JackdProcess() { Stop(); }
    JackdProcess(const JackdProcess&) = delete;
    JackdProcess& operator=(const JackdProcess&) = delete;

    /** Starts jackd and waits up to `bound` until `answers()` says the
     *  server takes clients; true when it does and the server is this
     *  jackd. A table full of running servers is waited out within the
     *  bound. Otherwise Failure() says why. */
    template <class Answers>
    bool Start(Answers answers, std::chrono::milliseconds bound)
    {
        const auto until = std::chrono::steady_clock::now() + bound;
        failure_.clear();
        for (;;) {
            ClearStaleJackServers();
            Spawn();
            if (pid_ <= 0) {
                failure_ = "fork failed";
                return false;
            }
            while (std::chrono::steady_clock::now() < until) {
                if (Ended())
                    break;
                if (answers()) {
                    // A server that answers while this jackd ended is one of
                    // another test's under the same name.
                    if (!Ended())
                        return true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid_ > 0) {
                Stop();
                // A retry cut short by the bound keeps the earlier reason.
                if (failure_.empty())
                    failure_ = "jackd did not answer within " +
                               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) + " s";
                break;
            }
            const std::string said = ErrorLines();
            failure_ = said.empty() ? "jackd ended without a message" : said;
            if (said.find("Too many servers already active") == std::string::npos ||
                std::chrono::steady_clock::now() + std::chrono::seconds(2) >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        failure_ = "jackd could not start the server " + name_ + ": " + failure_ + " (log: " + log_ + ")";
        return false;
    }

    /** Ends jackd as a user does: SIGTERM, which empties its entry in the
     *  table of servers, and SIGKILL only when it does not end in time. */
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000))
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + grace;
        while (!Ended() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    /** Why the last Start failed, in jackd's words where it gave any. */
    const std::string& Failure() const { return failure_; }

private:
    void Spawn()
    {
        const std::string rateText = std::to_string(rate_);
        const std::string periodText = std::to_string(period_);
        pid_ = fork();
        if (pid_ != 0)
            return;
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // jackd's banner and notes go to its standard output, its errors to
        // its standard error: the log keeps the errors alone.
        const int devNull = open("/dev/null", O_WRONLY);
        const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (devNull >= 0)
            dup2(devNull, 1);
        if (log >= 0)
            dup2(log, 2);
        execlp("jackd", "jackd", "-n", name_.c_str(), "--no-realtime", "-d", "dummy", "-r", rateText.c_str(), "-p",
               periodText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    /** Reaps jackd once it ended; true when it did. */
    bool Ended()
    {
        if (pid_ <= 0)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        pid_ = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            exitNote_ = "jackd is not installed";
        return true;
    }
    /** jackd's last few error lines, joined by "; ". */
    std::string ErrorLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                lines.push_back(line);
        if (lines.empty())
            return exitNote_;
        std::string text;
        for (size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i)
            text += (text.empty() ? "" : "; ") + lines[i];
        return text;
    }

    std::string name_;
    int rate_;
    int period_;
    std::string log_;
    pid_t pid_ = -1;
    std::string failure_;
    std::string exitNote_;
};

} // namespace kgtest
