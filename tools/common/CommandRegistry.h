#pragma once
// The commands of a command-line program (tonehost-cli, toneplug-host). Each
// lives in its own *Command.cpp and registers itself with a static Registrar:
//
//     int RunRenderCommand(int argc, char** argv);
//     static const CommandRegistry::Registrar reg{"render", "render a sound file", &RunRenderCommand, &Usage};
//
// `argv[0]` is the command's name; the result is the program's exit code.
// The program's main (RunCommandLine) finds the command, answers its --help
// and reports what it throws.
#include <cstdio>
#include <string>
#include <vector>

/** The registered commands of this program. [main thread] */
class CommandRegistry {
public:
    using Run = int (*)(int argc, char** argv);
    /** Prints the command's usage to `to`. */
    using Usage = void (*)(std::FILE* to);

    /** One command: its name, a one-line summary, its entry and its usage. */
    struct Command {
        std::string name;
        std::string summary;
        Run run = nullptr;
        /** Null when the command reads "--help" itself; otherwise the
         *  program prints this usage for a "--help" or "-h" anywhere among
         *  the command's arguments and does not run it. */
        Usage usage = nullptr;
    };

    /** Registers a command at static initialisation. */
    class Registrar {
    public:
        Registrar(const char* name, const char* summary, Run run, Usage usage = nullptr);
    };

    /** The command of that name, or null. */
    static const Command* Find(const std::string& name);
    /** Every command, sorted by name. */
    static std::vector<Command> All();
};
