#pragma once
// The commands of tonehost-cli. Each lives in its own *Command.cpp in this
// folder and registers itself with a static Registrar:
//
//     int RunScanCommand(int argc, char** argv);
//     static const CliCommandRegistry::Registrar reg{"scan", "list the plug-ins", &RunScanCommand};
//
// `argv[0]` is the command's name; the result is the program's exit code.
// Commands print their own usage; a CliError (or any std::exception) is
// reported as "tonehost-cli: <message>" with exit code 1.
#include <stdexcept>
#include <string>
#include <vector>

/** A failure of a command, with a text for the user. */
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** The registered commands. [main thread] */
class CliCommandRegistry {
public:
    using Run = int (*)(int argc, char** argv);

    struct Command {
        std::string name;
        std::string summary;
        Run run = nullptr;
    };

    class Registrar {
    public:
        Registrar(const char* name, const char* summary, Run run);
    };

    /** The command of that name, or null. */
    static const Command* Find(const std::string& name);
    /** Every command, sorted by name. */
    static std::vector<Command> All();
};
