#pragma once
// A program started by a test, with its standard output and error read
// through a pipe, stopped by a signal and waited for.
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kgtest {

class ChildProcess {
public:
    /** Starts `argv` with extra environment entries ("NAME=value"). With
     *  `ownGroup`, as a terminal starts a program in the foreground: in a
     *  process group of its own (which Ctrl+C reaches: kill(-Pid(), SIGINT)),
     *  with the default action of every ending signal, none blocked. */
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}, bool ownGroup = false)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            if (ownGroup) {
                setpgid(0, 0);
                for (const int ending : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
                    std::signal(ending, SIG_DFL);
                sigset_t none;
                sigemptyset(&none);
                sigprocmask(SIG_SETMASK, &none, nullptr);
            }
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            for (const std::string& e : env)
                putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~ChildProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0)
            close(fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /** Reads the output until it holds `text` or `seconds` pass. */
    bool WaitForOutput(const std::string& text, double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (output_.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(int(left.count())))
                return output_.find(text) != std::string::npos;
        }
        return true;
    }

    /** Sends a signal, reads the rest of the output and answers the exit
     *  status (-1 when the program did not exit normally). */
    int Stop(int signal = SIGINT)
    {
        if (pid_ <= 0)
            return -1;
        kill(pid_, signal);
        return Wait();
    }

    /** Waits up to `seconds` for the program to end by itself; one that
     *  does not is killed and answers -1. */
    int Wait(double seconds = 30.0)
    {
        const int status = WaitForStatus(seconds);
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /** As Wait, answering the wait status itself (WIFSIGNALED, WTERMSIG);
     *  -1 when the program did not end by itself and was killed. */
    int WaitForStatus(double seconds = 30.0)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        for (;;) {
            ReadSome(20);
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_)
                break;
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                pid_ = -1;
                return -1;
            }
        }
        while (ReadSome(20)) {
        }
        pid_ = -1;
        return status;
    }

    /** Waits at most `seconds` for the program to end by itself; answers
     *  its exit status, or -2 after killing it when it did not end. */
    int WaitWithin(double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                while (ReadSome(100)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= until) {
                Stop(SIGKILL);
                return -2;
            }
            ReadSome(50);
        }
        return -1;
    }

    const std::string& Output() const { return output_; }
    /** The program's process id (-1 once it was waited for). */
    pid_t Pid() const { return pid_; }

private:
    bool ReadSome(int timeoutMs)
    {
        if (fd_ < 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        output_.append(buffer, size_t(got));
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string output_;
};

} // namespace kgtest
