#pragma once
// A plug-in runs inside tonehost-cli's own process, and one that calls exit()
// or quick_exit() would end the command there with the status it chose
// (often 0), no output and no word. While a guard is armed, such an end is
// reported on the standard error stream, naming the plug-in and what the
// command was doing with it, and the process ends with status 1 at once,
// leaving the command's unfinished output file behind it removed.
//
// _exit() (and the exit_group system call) run no handlers, and a crash
// leaves nothing to run them: only a parent process can tell. So the
// commands that run plug-ins run in a child of the process the user started
// (RunCommandWatched), which tells those ends in the same words once the
// child is gone, and which also sees an ending signal (Ctrl+C, kill) through:
// the unfinished output is removed and the process ends by that signal.
#include <string>

#include "CommandRegistry.h"

/** Arms the exit guard for its lifetime; one at a time. [main thread] */
class CliExitGuard {
public:
    /** Arms it for the plug-ins named by `who` ("the plug-in 'NAME'", as the
     *  user gave it), while `step` (a string literal worded to follow
     *  "while ", e.g. "it was being opened"). */
    CliExitGuard(const std::string& who, const char* step);
    ~CliExitGuard();
    CliExitGuard(const CliExitGuard&) = delete;
    CliExitGuard& operator=(const CliExitGuard&) = delete;

    /** What the command does with the plug-in from now on (a string
     *  literal). */
    void Step(const char* step);
    /** A file the command is writing and removes itself on failure, removed
     *  too when the plug-in ends the process (empty: none). */
    void RemoveOnExit(const std::string& path);
};

/** Runs `command` in a child process and waits for it. In the child it
 *  answers what `command` answers (or throws what it throws). This process
 *  never returns: it ends as the child did, with its status or by its
 *  signal, unless the child ended while a guard was armed and had not told
 *  why: then it says which plug-in ended the process and how (_exit() and
 *  its status, or the crash), while what, removes the unfinished output and
 *  ends with status 1. An ending signal sent to this process (SIGHUP,
 *  SIGINT, SIGTERM, unless ignored) is passed to the child; once the child
 *  is gone, the unfinished output is removed and this process ends by that
 *  signal. When no child can be started, `command` runs here as it is. */
int RunCommandWatched(CommandRegistry::Run command, int argc, char** argv);

/** `command` run by RunCommandWatched: what a command that runs plug-ins
 *  registers. */
template <CommandRegistry::Run command>
int WatchedCommand(int argc, char** argv)
{
    return RunCommandWatched(command, argc, argv);
}
