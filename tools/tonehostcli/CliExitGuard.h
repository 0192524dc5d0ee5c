#pragma once
// A plug-in runs inside tonehost-cli's own process, and one that calls exit()
// or quick_exit() would end the command there with the status it chose
// (often 0), no output and no word. While a guard is armed, such an end is
// reported on the standard error stream, naming the plug-in and what the
// command was doing with it, and the process ends with status 1 at once,
// leaving the command's unfinished output file behind it removed.
//
// _exit() (and the exit_group system call) run no handlers: nothing in the
// process sees them, so a plug-in ending that way still ends the command
// silently; only a parent process can tell.
#include <string>

/** Arms the exit guard for its lifetime; one at a time. [main thread] */
class CliExitGuard {
public:
    /** Arms it for the plug-ins named by `who` ("the plug-in 'NAME'", as the
     *  user gave it), while `step` (worded to follow "while ", e.g. "it was
     *  being opened"). */
    CliExitGuard(const std::string& who, const char* step);
    ~CliExitGuard();
    CliExitGuard(const CliExitGuard&) = delete;
    CliExitGuard& operator=(const CliExitGuard&) = delete;

    /** What the command does with the plug-in from now on. */
    void Step(const char* step);
    /** A file the command is writing and removes itself on failure, removed
     *  too when the plug-in ends the process (empty: none). */
    void RemoveOnExit(const std::string& path);
};
