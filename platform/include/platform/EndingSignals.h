#pragma once
// The signals by which a user ends a program (a closed terminal, Ctrl+C,
// kill), and how a program that writes a file through a temporary
// (ReplacingFile) ends by one of them: it removes the unfinished file, then
// ends by that very signal, so that its parent sees what it asked for (a
// shell shows 128 + N).
#include <signal.h>

#include <array>
#include <filesystem>

namespace kg::platform {

/** SIGHUP, SIGINT and SIGTERM. */
inline constexpr std::array<int, 3> kEndingSignals{SIGHUP, SIGINT, SIGTERM};

/** Whether the process ignores `signal`, as a shell starts a background job
 *  ignoring SIGINT and nohup a program ignoring SIGHUP: such a signal is left
 *  ignored. */
bool IsSignalIgnored(int signal);

/** Ends the process by `signal` with the signal's default action (writing no
 *  core file), whatever its handler or mask were. Async-signal-safe. */
[[noreturn]] void EndBySignal(int signal);

/** While it lives, an ending signal the process does not ignore removes
 *  `file` and ends the process by that signal (EndBySignal); the handlers
 *  the process had are restored after. Made before the file is created, so
 *  that no moment leaves it behind. One at a time. [main thread] */
class RemovedOnEndingSignal {
public:
    explicit RemovedOnEndingSignal(const std::filesystem::path& file);
    ~RemovedOnEndingSignal();
    RemovedOnEndingSignal(const RemovedOnEndingSignal&) = delete;
    RemovedOnEndingSignal& operator=(const RemovedOnEndingSignal&) = delete;

private:
    std::array<struct sigaction, kEndingSignals.size()> former_{};
    std::array<bool, kEndingSignals.size()> installed_{};
};

} // namespace kg::platform
