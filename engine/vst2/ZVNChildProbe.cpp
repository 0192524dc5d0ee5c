#include "ZVNChildProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace {

using Result = ZVNChildProbeResult;
using Clock = std::chrono::steady_clock;

/** Exit status of a child that ran but listed nothing. */
constexpr int kExitNotListed = 2;

struct Pipe {
    int fds[2] = {-1, -1};
    ~Pipe()
    {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
};

std::string SignalText(int signal)
{
    const char* name = strsignal(signal);
    return name != nullptr ? name : "signal " + std::to_string(signal);
}

/** Reads what is available without blocking; false at end of file. */
bool ReadAvailable(int fd, std::string& out)
{
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            out.append(buffer.data(), size_t(n));
            continue;
        }
        if (n == 0)
            return false;
        return errno == EAGAIN || errno == EINTR;
    }
}

} // namespace

ZVNChildProbeResult ZVNProbeInChild(const std::filesystem::path& helper, const std::string& path,
                                    std::chrono::milliseconds timeout)
{
    Result result;
    Pipe out;
    if (pipe2(out.fds, O_CLOEXEC) != 0) {
        result.detail = std::string("cannot create a pipe: ") + strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so a plug-in's own helper processes die with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

    const std::string program = helper.string();
    std::string command = "scan-one";
    std::string argument = path;
    char* argv[] = {const_cast<char*>(program.c_str()), command.data(), argument.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out.fds[1]);
    out.fds[1] = -1;
    if (spawned != 0) {
        result.detail = "cannot start the plug-in scanner '" + program + "': " + strerror(spawned);
        return result;
    }
    fcntl(out.fds[0], F_SETFL, O_NONBLOCK);

    const Clock::time_point deadline = Clock::now() + timeout;
    std::string text;
    bool open = true;
    int status = 0;
    bool exited = false;
    for (;;) {
        if (open) {
            pollfd fd{out.fds[0], POLLIN, 0};
            poll(&fd, 1, 20);
            open = ReadAvailable(out.fds[0], text);
        }
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            exited = true;
            if (open)
                ReadAvailable(out.fds[0], text);
            break;
        }
        if (Clock::now() >= deadline)
            break;
        if (!open)
            usleep(5000);
    }
    if (!exited) {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = Result::Status::TimedOut;
        result.detail = "the plug-in did not answer within " + std::to_string(timeout.count()) + " ms";
        return result;
    }
    // Processes the plug-in left behind go with the probe.
    kill(-child, SIGKILL);
    if (WIFSIGNALED(status)) {
        result.status = Result::Status::Crashed;
        result.detail = "the plug-in crashed the scanner (" + SignalText(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty()) {
        result.status = Result::Status::Listed;
        result.itemText = std::move(text);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNotListed) {
        result.status = Result::Status::NotListed;
        result.detail = "no usable VST 2 plug-in in the file";
    } else {
        result.status = Result::Status::Crashed;
        result.detail = "the plug-in scanner ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return result;
}
