#include "CliExitGuard.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// The handlers may run on any thread the plug-in calls from, while the main
// thread goes on: what they read is fixed before the guard is armed, or an
// atomic pointer to text that outlives the guard.
char gExitGuardWho[PATH_MAX];
char gExitGuardFile[PATH_MAX];
std::atomic<const char*> gExitGuardStep{nullptr};
std::atomic<bool> gExitGuardFileSet{false};

/** Ends the process for the plug-in that tried to end it: says so (`how`
 *  already formatted), removes the unfinished output and exits with 1. */
[[noreturn]] void EndForThePlugIn(const char* how)
{
    const char* step = gExitGuardStep.load();
    char text[2 * PATH_MAX];
    const int length = std::snprintf(
        text, sizeof text, "tonehost-cli: %s ended the process through %s while %s; the command did not finish\n",
        gExitGuardWho, how, step != nullptr ? step : "the command ran it");
    if (length > 0)
        (void)!write(STDERR_FILENO, text, size_t(length) < sizeof text ? size_t(length) : sizeof text - 1);
    if (gExitGuardFileSet.load())
        unlink(gExitGuardFile);
    _exit(1);
}

extern "C" void CliExitGuardOnExit(int status, void*)
{
    if (gExitGuardStep.load() == nullptr)
        return;
    char how[64];
    std::snprintf(how, sizeof how, "exit() with status %d", status);
    EndForThePlugIn(how);
}

extern "C" void CliExitGuardOnQuickExit()
{
    if (gExitGuardStep.load() != nullptr)
        EndForThePlugIn("quick_exit()");
}

void CopyGuardText(char (&to)[PATH_MAX], const std::string& text)
{
    std::snprintf(to, sizeof to, "%s", text.c_str());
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
    CopyGuardText(gExitGuardWho, who);
    gExitGuardStep = step;
}

CliExitGuard::~CliExitGuard()
{
    gExitGuardStep = nullptr;
    gExitGuardFileSet = false;
}

void CliExitGuard::Step(const char* step)
{
    gExitGuardStep = step;
}

void CliExitGuard::RemoveOnExit(const std::string& path)
{
    gExitGuardFileSet = false;
    CopyGuardText(gExitGuardFile, path);
    gExitGuardFileSet = !path.empty();
}
