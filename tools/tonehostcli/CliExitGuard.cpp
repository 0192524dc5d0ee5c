#include "CliExitGuard.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>

#include "platform/EndingSignals.h"

namespace {

/** What the armed guard knows. The handlers may run on any thread the
 *  plug-in calls from, while the main thread goes on: what they read is
 *  fixed before the guard is armed, or atomic. While a command runs watched
 *  it lives in memory shared with the watching parent, which reads it once
 *  the child is gone. */
struct ExitGuardState {
    char who[PATH_MAX] = {};
    char file[PATH_MAX] = {};
    /** What the command does with the plug-in; null while no guard is
     *  armed. A string literal: at the same address in the parent, a copy of
     *  this program from before the child started. */
    std::atomic<const char*> step{nullptr};
    std::atomic<bool> fileSet{false};
    /** The child told how the plug-in ended it (exit(), quick_exit()). */
    std::atomic<bool> told{false};
};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "shared with another process and read by handlers");

ExitGuardState gExitGuardOwnState;
/** Set before any guard is armed and before the child starts. */
ExitGuardState* gExitGuard = &gExitGuardOwnState;

/** Says on the standard error stream that the guarded plug-in did `what`
 *  ("ended the process through ...") while the guard's step. Writes with
 *  write(2) only. */
void TellPlugInEnded(const ExitGuardState& state, const char* what)
{
    const char* step = state.step.load();
    char text[2 * PATH_MAX];
    const int length = std::snprintf(text, sizeof text, "tonehost-cli: %s %s while %s; the command did not finish\n",
                                     state.who, what, step != nullptr ? step : "the command ran it");
    if (length > 0)
        (void)!write(STDERR_FILENO, text, size_t(length) < sizeof text ? size_t(length) : sizeof text - 1);
}

void RemoveUnfinishedOutput(const ExitGuardState& state)
{
    if (state.fileSet.load())
        unlink(state.file);
}

/** Ends the process for the plug-in that tried to end it: says so (`how`
 *  already formatted), removes the unfinished output and exits with 1. */
[[noreturn]] void EndForThePlugIn(const char* how)
{
    char what[96];
    std::snprintf(what, sizeof what, "ended the process through %s", how);
    gExitGuard->told = true;
    TellPlugInEnded(*gExitGuard, what);
    RemoveUnfinishedOutput(*gExitGuard);
    _exit(1);
}

extern "C" void CliExitGuardOnExit(int status, void*)
{
    if (gExitGuard->step.load() == nullptr)
        return;
    char how[64];
    std::snprintf(how, sizeof how, "exit() with status %d", status);
    EndForThePlugIn(how);
}

extern "C" void CliExitGuardOnQuickExit()
{
    if (gExitGuard->step.load() != nullptr)
        EndForThePlugIn("quick_exit()");
}

void CopyGuardText(char (&to)[PATH_MAX], const std::string& text)
{
    std::snprintf(to, sizeof to, "%s", text.c_str());
}

/** Signals whose default action is a crash: how a plug-in that crashes
 *  ends its process. */
bool IsCrashSignal(int signal)
{
    switch (signal) {
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGSEGV:
    case SIGSYS:
    case SIGTRAP:
        return true;
    default:
        return false;
    }
}

/** Waits for `child` to end; signals of `waited` are blocked. An ending
 *  signal sent meanwhile is passed on to the child, and the first one is
 *  answered in `interrupted`. Answers the child's wait status. */
int WaitForCommandChild(pid_t child, const sigset_t& waited, int& interrupted)
{
    for (;;) {
        siginfo_t info{};
        const int signal = sigwaitinfo(&waited, &info);
        if (signal < 0)
            continue;
        if (signal != SIGCHLD) {
            if (interrupted == 0)
                interrupted = signal;
            kill(child, signal);
            continue;
        }
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0 && errno != EINTR)
            return W_EXITCODE(1, 0);
    }
}

/** Ends this process as the watched child ended (see RunCommandWatched). */
[[noreturn]] void EndAsTheChild(pid_t child, const sigset_t& waited)
{
    int interrupted = 0;
    const int status = WaitForCommandChild(child, waited, interrupted);
    const ExitGuardState& state = *gExitGuard;
    const bool untold = state.step.load() != nullptr && !state.told.load();
    if (interrupted != 0) {
        RemoveUnfinishedOutput(state);
        kg::platform::EndBySignal(interrupted);
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        RemoveUnfinishedOutput(state);
        if (!untold || !IsCrashSignal(signal))
            kg::platform::EndBySignal(signal);
        char what[128];
        std::snprintf(what, sizeof what, "crashed the process (%s, signal %d)", strsignal(signal), signal);
        TellPlugInEnded(state, what);
        _exit(1);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (!untold)
        _exit(code);
    char what[96];
    std::snprintf(what, sizeof what, "ended the process through _exit() with status %d", code);
    TellPlugInEnded(state, what);
    RemoveUnfinishedOutput(state);
    _exit(1);
}

} // namespace

CliExitGuard::CliExitGuard(const std::string& who, const char* step)
{
    // Registered once, on first use: after the program's own exit work, so
    // they run before it.
    static std::once_flag registered;
    std::call_once(registered, [] {
        on_exit(&CliExitGuardOnExit, nullptr);
        at_quick_exit(&CliExitGuardOnQuickExit);
    });
    CopyGuardText(gExitGuard->who, who);
    gExitGuard->step = step;
}

CliExitGuard::~CliExitGuard()
{
    gExitGuard->step = nullptr;
    gExitGuard->fileSet = false;
}

void CliExitGuard::Step(const char* step)
{
    gExitGuard->step = step;
}

void CliExitGuard::RemoveOnExit(const std::string& path)
{
    gExitGuard->fileSet = false;
    CopyGuardText(gExitGuard->file, path);
    gExitGuard->fileSet = !path.empty();
}

int RunCommandWatched(CommandRegistry::Run command, int argc, char** argv)
{
    void* shared = mmap(nullptr, sizeof(ExitGuardState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return command(argc, argv);
    // Kept for the life of the process.
    ExitGuardState* const state = new (shared) ExitGuardState();

    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGCHLD);
    for (const int signal : kg::platform::kEndingSignals)
        if (!kg::platform::IsSignalIgnored(signal))
            sigaddset(&waited, signal);
    // A child the system reaps unseen (SIGCHLD ignored) cannot be waited for.
    struct sigaction childDefault { };
    childDefault.sa_handler = SIG_DFL;
    sigemptyset(&childDefault.sa_mask);
    struct sigaction childBefore { };
    sigaction(SIGCHLD, &childDefault, &childBefore);
    sigset_t maskBefore;
    sigprocmask(SIG_BLOCK, &waited, &maskBefore);
    // Whatever is buffered would be written by both.
    std::fflush(nullptr);

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child > 0) {
        gExitGuard = state;
        EndAsTheChild(child, waited);
    }
    sigaction(SIGCHLD, &childBefore, nullptr);
    sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
    if (child == 0) {
        gExitGuard = state;
        // Killed with its parent: no command goes on writing unwatched.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    }
    return command(argc, argv);
}
