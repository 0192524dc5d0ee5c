#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kgtest {

/** What a shell command printed (standard output and error together) and
 *  its exit status (-1 when it did not exit normally or did not start). */
struct CommandRun {
    int status = -1;
    std::string out;
};

inline CommandRun RunCommand(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), pipe) != nullptr)
        run.out += buffer.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/** As RunCommand, with the command's standard output and error on a
 *  pseudo-terminal of their own, as in a user's terminal (made by
 *  util-linux's `script`; the terminal writes each "\n" as "\r\n"). */
inline CommandRun RunOnTerminal(const std::string& command)
{
    std::string quoted = "'";
    for (char c : command)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return RunCommand("script -qec " + quoted + "' /dev/null </dev/null");
}

/** Whether a JACK server answers. One quick check can miss a running server
 *  on a loaded machine, so this gives it up to 20 s to answer. */
inline bool JackServerRuns()
{
    return RunCommand("JACK_NO_START_SERVER=1 jack_wait -w -t 20").out.find("server is available")
        != std::string::npos;
}

} // namespace kgtest
