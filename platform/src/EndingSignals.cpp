#include "platform/EndingSignals.h"

#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace kg::platform {

namespace {

// What the handler removes: written before the handlers are installed and
// read only by them (unlink(2) of a stored path is all a handler may do).
char gRemovedOnSignal[PATH_MAX];
std::atomic<bool> gRemovedOnSignalSet{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RemoveThenEnd(int signal)
{
    if (gRemovedOnSignalSet.load())
        ::unlink(gRemovedOnSignal);
    EndBySignal(signal);
}

bool DumpsCore(int signal)
{
    switch (signal) {
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGQUIT:
    case SIGSEGV:
    case SIGSYS:
    case SIGTRAP:
    case SIGXCPU:
    case SIGXFSZ:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsSignalIgnored(int signal)
{
    struct sigaction current { };
    return ::sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_IGN;
}

void EndBySignal(int signal)
{
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    if (DumpsCore(signal)) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
    }
    // Blocked (as it is in its own handler), it stays pending until the mask
    // lets it through.
    ::raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);
}

RemovedOnEndingSignal::RemovedOnEndingSignal(const std::filesystem::path& file)
{
    const std::string& text = file.native();
    // A longer path cannot be created either.
    if (text.size() >= sizeof gRemovedOnSignal)
        return;
    std::memcpy(gRemovedOnSignal, text.c_str(), text.size() + 1);
    gRemovedOnSignalSet = true;
    struct sigaction action { };
    action.sa_handler = &RemoveThenEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        installed_[i] =
            !IsSignalIgnored(kEndingSignals[i]) && ::sigaction(kEndingSignals[i], &action, &former_[i]) == 0;
}

RemovedOnEndingSignal::~RemovedOnEndingSignal()
{
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        if (installed_[i])
            ::sigaction(kEndingSignals[i], &former_[i], nullptr);
    gRemovedOnSignalSet = false;
}

} // namespace kg::platform
