/*
 * Runs plug-in probes in a separate scanner program. Requests go to the scanner's standard input
 * over a socket, and answers come back from its standard output over a pipe. ZVNScannerProcess
 * keeps a queue of entries, and the first entry not yet done is the probe that is running.
 * Requests for every pending entry are written ahead, so the scanner works through them in order.
 * Poll reads whatever has arrived and settles entries in queue order. When the scanner sends
 * something unreadable, closes its pipe or passes the deadline, Poll settles only the running
 * entry, kills or reaps the scanner, and resends the rest to a new one. TakeResult then hands the
 * results out front first.
 */
#include "ZVNChildProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

#include "ZVNDescriptorIo.h"
#include "ZVNScanAnswer.h"

extern char** environ;

namespace {

using Result = ZVNChildProbeResult;
using Clock = std::chrono::steady_clock;

/** How much longer than a probe's own time-out the scanner may take to
 *  answer before it is taken for hung itself. */
constexpr std::chrono::milliseconds kScannerGrace{3000};
// ZVNIsTimedOutText recognises a time-out only by this prefix, so any wording change must keep it
// as the start. For example, 15000 ms gives "...within 15000 ms".
constexpr char kTimedOutText[] = "the plug-in did not answer within ";
/** How long a scanner asked to end may take before it is killed. */
constexpr std::chrono::milliseconds kEndWait{2000};

std::string SignalText(int signal)
{
    const char* name = strsignal(signal);
    return name != nullptr ? name : "signal " + std::to_string(signal);
}

std::string CrashText(int signal)
{
    return "the plug-in crashed the scanner (" + SignalText(signal) + ")";
}

std::string StatusText(int code)
{
    return "the plug-in scanner ended with status " + std::to_string(code);
}

/** A probe that ended without an answer and not by the scanner's code: the
 *  plug-in ended it (through _exit, which nothing in the probe sees). */
std::string ProbeStatusText(int code)
{
    return "the plug-in's probe ended with status " + std::to_string(code) + " without an answer";
}

/** Waits up to `bound` for `child` to end; true when it was reaped. */
bool ReapWithin(pid_t child, std::chrono::milliseconds bound, int& status)
{
    const auto until = Clock::now() + bound;
    for (;;) {
        const pid_t reaped = waitpid(child, &status, WNOHANG);
        if (reaped == child || (reaped < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

std::string ZVNTimedOutText(std::chrono::milliseconds timeout)
{
    return kTimedOutText + std::to_string(timeout.count()) + " ms";
}

bool ZVNIsTimedOutText(const std::string& reason)
{
    return reason.rfind(kTimedOutText, 0) == 0;
}

ZVNScannerProcess::~ZVNScannerProcess()
{
    Close();
}

bool ZVNScannerProcess::StartScanner(std::string& reason)
{
    // Requests go over a socket (a send to a scanner that died fails
    // quietly), answers come back over a pipe.
    int requests[2] = {-1, -1};
    int answers[2] = {-1, -1};
    // Close-on-exec keeps these ends out of other spawned programs. The dup2 copies on the
    // scanner's standard input and output do not carry the flag, so the scanner keeps them.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
        reason = std::string("cannot create a pipe: ") + strerror(errno);
        for (int fd : {requests[0], requests[1], answers[0], answers[1]})
            if (fd >= 0)
                close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, requests[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that killing it reaches whatever it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

    const std::string program = helper_.string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int spawned = posix_spawn(&scanner_, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent drops the scanner's ends, so the answer pipe reads end-of-file once the scanner
    // is gone.
    close(requests[0]);
    close(answers[1]);
    requests_ = requests[1];
    answers_ = answers[0];
    buffer_.clear();
    if (spawned != 0) {
        scanner_ = -1;
        ZVNCloseDescriptor(requests_);
        ZVNCloseDescriptor(answers_);
        reason = "cannot start the plug-in scanner '" + program + "': " + strerror(spawned);
        return false;
    }
    // Non-blocking, so that Poll only takes what is already there.
    fcntl(answers_, F_SETFL, O_NONBLOCK);
    return true;
}

// Returns true with nothing pending. When no scanner runs and none can start, every pending entry
// settles as NotStarted and it returns false. Otherwise all pending requests go out in one write,
// and the deadline runs from now for the first of them.
bool ZVNScannerProcess::SendUnanswered()
{
    if (Running() == nullptr)
        return true;
    std::string reason;
    if (scanner_ < 0 && !StartScanner(reason)) {
        while (Running() != nullptr)
            Settle(Result::Status::NotStarted, reason);
        return false;
    }
    std::string requests;
    for (const Entry& entry : queue_)
        if (!entry.done)
            requests += ZVNScanAnswer::Request(entry.path, entry.timeout.count());
    deadline_ = Clock::now() + Running()->timeout + kScannerGrace;
    if (!ZVNWriteAll(requests_, requests, true))
        ScannerDied();
    return true;
}

void ZVNScannerProcess::Submit(const std::filesystem::path& helper, const std::string& path,
                               std::chrono::milliseconds timeout)
{
    // A different helper closes the current scanner, and Close stops every probe still pending.
    if (helper != helper_) {
        Close();
        helper_ = helper;
    }
    const bool idle = Running() == nullptr;
    Entry entry;
    entry.path = path;
    entry.timeout = timeout;
    queue_.push_back(std::move(entry));
    // Without a scanner, SendUnanswered starts one and sends every pending request, the new one
    // included.
    if (scanner_ < 0) {
        SendUnanswered();
        return;
    }
    // The deadline is reset only when nothing was running, so an earlier probe keeps its own
    // deadline.
    if (idle)
        deadline_ = Clock::now() + timeout + kScannerGrace;
    if (!ZVNWriteAll(requests_, ZVNScanAnswer::Request(path, timeout.count()), true))
        ScannerDied();
}

ZVNScannerProcess::Entry* ZVNScannerProcess::Running()
{
    for (Entry& entry : queue_)
        if (!entry.done)
            return &entry;
    return nullptr;
}

// Acts on the running entry only, and does nothing when no entry is pending.
void ZVNScannerProcess::Settle(Result::Status status, std::string detail, std::string itemText)
{
    Entry* entry = Running();
    if (entry == nullptr)
        return;
    entry->result.status = status;
    entry->result.detail = std::move(detail);
    entry->result.itemText = std::move(itemText);
    entry->done = true;
    // The next probe's time runs from now.
    if (const Entry* next = Running())
        deadline_ = Clock::now() + next->timeout + kScannerGrace;
}

bool ZVNScannerProcess::Poll()
{
    // `open` is false when there is no descriptor or ZVNReadAvailable returns false. Buffered
    // answers are still taken first, so a scanner that answered and then ended gets credit for its
    // answers.
    const bool open = answers_ >= 0 && ZVNReadAvailable(answers_, buffer_);
    ZVNScanAnswer answer;
    bool malformed = false;
    while (Running() != nullptr && ZVNScanAnswer::Take(buffer_, answer, malformed)) {
        // Built before the switch, because Settle moves Running() on to the next entry.
        const std::string timedOut = ZVNTimedOutText(Running()->timeout);
        switch (answer.kind) {
        case ZVNScanAnswer::Kind::Exited:
            if (answer.value == ZVNScanAnswer::kExitListed && !answer.text.empty())
                Settle(Result::Status::Listed, {}, std::move(answer.text));
            else if (answer.value == ZVNScanAnswer::kExitNotListed)
                Settle(Result::Status::NotListed, "no usable plug-in in the file");
            else if (answer.value == ZVNScanAnswer::kExitPlugInEnded && !answer.text.empty())
                Settle(Result::Status::Crashed, std::move(answer.text));
            else
                Settle(Result::Status::Crashed, ProbeStatusText(answer.value));
            break;
        case ZVNScanAnswer::Kind::Signaled:
            Settle(Result::Status::Crashed, CrashText(answer.value));
            break;
        case ZVNScanAnswer::Kind::TimedOut:
            Settle(Result::Status::TimedOut, timedOut);
            break;
        case ZVNScanAnswer::Kind::Failed:
            Settle(Result::Status::NotStarted, answer.text);
            break;
        }
    }
    // Only the probe that was running is blamed. The entries behind it are resent to a fresh
    // scanner by SendUnanswered, or through ScannerDied.
    if (Running() != nullptr) {
        if (malformed) {
            KillScanner();
            Settle(Result::Status::Crashed, "the plug-in scanner answered something unreadable");
            SendUnanswered();
        } else if (!open) {
            ScannerDied();
        } else if (Clock::now() >= deadline_) {
            const std::string timedOut = ZVNTimedOutText(Running()->timeout);
            KillScanner();
            Settle(Result::Status::TimedOut, timedOut);
            SendUnanswered();
        }
    }
    // True only when the oldest entry is done, so results come out in submission order.
    return !queue_.empty() && queue_.front().done;
}

// Meant to be called after Poll returns true. An empty queue yields a default result.
ZVNChildProbeResult ZVNScannerProcess::TakeResult()
{
    if (queue_.empty())
        return {};
    ZVNChildProbeResult result = std::move(queue_.front().result);
    queue_.pop_front();
    return result;
}

void ZVNScannerProcess::ScannerDied()
{
    // Its answers ended without one for the probe it ran: how the scanner
    // ended is that probe's outcome; the files behind it go to a new one.
    int status = 0;
    ZVNCloseDescriptor(requests_);
    ZVNCloseDescriptor(answers_);
    // When the scanner is not reaped within kEndWait, it is killed and reported as no longer
    // answering. If waitpid itself failed, `status` stays 0 and reads as "status 0".
    if (scanner_ > 0 && !ReapWithin(scanner_, kEndWait, status)) {
        KillScanner();
        Settle(Result::Status::Crashed, "the plug-in scanner stopped answering");
    } else {
        scanner_ = -1;
        if (WIFSIGNALED(status))
            Settle(Result::Status::Crashed, CrashText(WTERMSIG(status)));
        else
            Settle(Result::Status::Crashed, StatusText(WIFEXITED(status) ? WEXITSTATUS(status) : 1));
    }
    SendUnanswered();
}

void ZVNScannerProcess::KillScanner()
{
    ZVNCloseDescriptor(requests_);
    ZVNCloseDescriptor(answers_);
    // The buffer is cleared so that half an answer from the killed scanner is never joined to a
    // new scanner's output.
    buffer_.clear();
    if (scanner_ <= 0)
        return;
    // Asked first, the scanner ends its probe and every process the probe
    // started; killed after that, its probe still dies with it.
    int status = 0;
    // SIGTERM goes first. If the scanner is not reaped within kEndWait, the whole group and the
    // scanner get SIGKILL, followed by a blocking wait.
    kill(scanner_, SIGTERM);
    if (!ReapWithin(scanner_, kEndWait, status)) {
        kill(-scanner_, SIGKILL);
        kill(scanner_, SIGKILL);
        while (waitpid(scanner_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Runs even after a clean end, so that processes left in the scanner's group die too.
    kill(-scanner_, SIGKILL);
    scanner_ = -1;
}

void ZVNScannerProcess::Stop()
{
    KillScanner();
    while (Running() != nullptr)
        Settle(Result::Status::Stopped, "the scan was stopped");
}

// With probes pending, this is Stop. An idle scanner has both descriptors closed and is given
// kEndWait to end by itself before it is killed.
void ZVNScannerProcess::Close()
{
    if (Running() != nullptr) {
        Stop();
        return;
    }
    if (scanner_ <= 0)
        return;
    ZVNCloseDescriptor(requests_);
    ZVNCloseDescriptor(answers_);
    int status = 0;
    if (!ReapWithin(scanner_, kEndWait, status))
        KillScanner();
    scanner_ = -1;
}

// Probes one file and blocks until it is settled. poll waits at most 20 ms on the answer pipe, so
// the deadline is checked at least that often; a descriptor of -1 is ignored by poll, which then
// just sleeps.
ZVNChildProbeResult ZVNProbeInChild(const std::filesystem::path& helper, const std::string& path,
                                    std::chrono::milliseconds timeout)
{
    ZVNScannerProcess scanner;
    scanner.Submit(helper, path, timeout);
    while (!scanner.Poll()) {
        pollfd fd{scanner.OutputDescriptor(), POLLIN, 0};
        poll(&fd, 1, 20);
    }
    return scanner.TakeResult();
}
