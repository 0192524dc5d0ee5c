#pragma once
// The subcommands of toneplug-host. Each lives in its own source file in
// this folder and registers itself with a static Registrar:
//
//     int RunRenderCommand(int argc, char** argv);
//     static const HostCommandRegistry::Registrar reg{
//         "render", "render a sound file through an effect type", &RunRenderCommand};
//
// `argv[0]` is the subcommand's name; the result is the program's exit code.
// Commands print their own usage; failures thrown as PlugInHostError are
// reported by the program as "toneplug-host: <message>" with exit code 1.
#include <cstdio>
#include <string>
#include <vector>

/** The registered subcommands. [main thread] */
class HostCommandRegistry {
public:
    using Run = int (*)(int argc, char** argv);
    /** Prints the command's usage to `to`. */
    using Usage = void (*)(std::FILE* to);

    /** One subcommand: its name, a one-line summary, its entry and its usage. */
    struct Command {
        std::string name;
        std::string summary;
        Run run = nullptr;
        Usage usage = nullptr;
    };

    /** Registers a command at static initialisation. */
    class Registrar {
    public:
        Registrar(const char* name, const char* summary, Run run, Usage usage);
    };

    /** The command of that name, or null. */
    static const Command* Find(const std::string& name);
    /** Every command, sorted by name. */
    static std::vector<Command> All();
};
