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

void KillAndReap(pid_t child, int& status)
{
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

ZVNChildProbeJob::~ZVNChildProbeJob()
{
    if (!done_ && child_ > 0)
        Stop();
    CloseOutput();
}

void ZVNChildProbeJob::CloseOutput()
{
    if (output_ >= 0)
        close(output_);
    output_ = -1;
}

bool ZVNChildProbeJob::Start(const std::filesystem::path& helper, const std::string& path,
                             std::chrono::milliseconds timeout)
{
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0) {
        result_.detail = std::string("cannot create a pipe: ") + strerror(errno);
        done_ = true;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so a plug-in's own helper processes die with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

    const std::string program = helper.string();
    std::string command = "scan-one";
    std::string argument = path;
    char* argv[] = {const_cast<char*>(program.c_str()), command.data(), argument.data(), nullptr};
    const int spawned = posix_spawn(&child_, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    output_ = fds[0];
    if (spawned != 0) {
        child_ = -1;
        CloseOutput();
        result_.detail = "cannot start the plug-in scanner '" + program + "': " + strerror(spawned);
        done_ = true;
        return false;
    }
    fcntl(output_, F_SETFL, O_NONBLOCK);
    timeout_ = timeout;
    deadline_ = Clock::now() + timeout;
    return true;
}

bool ZVNChildProbeJob::Poll()
{
    if (done_)
        return true;
    if (output_ >= 0 && !ReadAvailable(output_, text_))
        CloseOutput();
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
        if (output_ >= 0)
            ReadAvailable(output_, text_);
        Finish(status);
        return true;
    }
    if (Clock::now() >= deadline_) {
        KillAndReap(child_, status);
        child_ = -1;
        CloseOutput();
        result_.status = Result::Status::TimedOut;
        result_.detail = "the plug-in did not answer within " + std::to_string(timeout_.count()) + " ms";
        done_ = true;
        return true;
    }
    return false;
}

void ZVNChildProbeJob::Stop()
{
    if (done_)
        return;
    int status = 0;
    if (child_ > 0)
        KillAndReap(child_, status);
    child_ = -1;
    CloseOutput();
    result_.status = Result::Status::Stopped;
    result_.detail = "the scan was stopped";
    done_ = true;
}

void ZVNChildProbeJob::Finish(int status)
{
    // Processes the plug-in left behind go with the probe.
    kill(-child_, SIGKILL);
    child_ = -1;
    CloseOutput();
    done_ = true;
    if (WIFSIGNALED(status)) {
        result_.status = Result::Status::Crashed;
        result_.detail = "the plug-in crashed the scanner (" + SignalText(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text_.empty()) {
        result_.status = Result::Status::Listed;
        result_.itemText = std::move(text_);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNotListed) {
        result_.status = Result::Status::NotListed;
        result_.detail = "no usable plug-in in the file";
    } else {
        result_.status = Result::Status::Crashed;
        result_.detail = "the plug-in scanner ended with status " + std::to_string(WEXITSTATUS(status));
    }
}

ZVNChildProbeResult ZVNProbeInChild(const std::filesystem::path& helper, const std::string& path,
                                    std::chrono::milliseconds timeout)
{
    ZVNChildProbeJob job;
    if (!job.Start(helper, path, timeout))
        return job.TakeResult();
    while (!job.Poll()) {
        pollfd fd{job.OutputDescriptor(), POLLIN, 0};
        if (fd.fd >= 0)
            poll(&fd, 1, 20);
        else
            usleep(5000);
    }
    return job.TakeResult();
}
