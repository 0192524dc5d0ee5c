/*
 * Sends a program's first argument to the command of that name in CommandRegistry, and gives
 * programs without commands a shared check of their operands. RunCommandLine answers help itself,
 * prints a command's usage for "--help" before the command runs, and maps what the command throws
 * to exit codes: a UsageError gives 2 and any other exception gives 1.
 */
#include "CommandLineMain.h"

#include <cstdio>
#include <cstring>

#include "CommandRegistry.h"
#include "UsageError.h"

namespace {

void PrintUsage(const CommandLineProgram& program, std::FILE* to)
{
    std::fprintf(to, "usage: %s COMMAND [ARGUMENTS]\n\ncommands:\n", program.name);
    for (const auto& command : CommandRegistry::All())
        std::fprintf(to, "  %-*s %s\n", program.nameColumn, command.name.c_str(), command.summary.c_str());
    std::fprintf(to, "%s", program.footer);
}

} // namespace

int RunCommandLine(const CommandLineProgram& program, int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(program, stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        PrintUsage(program, stdout);
        return 0;
    }
    const CommandRegistry::Command* command = CommandRegistry::Find(name);
    if (command == nullptr) {
        // Without tellsOptions, "-x" is reported as an unknown command.
        const bool option = program.tellsOptions && !name.empty() && name[0] == '-';
        std::fprintf(stderr, "%s: unknown %s '%s'\n\n", program.name, option ? "option" : "command", name.c_str());
        PrintUsage(program, stderr);
        return 2;
    }
    // A "--help" anywhere after the command name stops the command from running; a command whose
    // usage is null receives the flag instead.
    if (command->usage != nullptr) {
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                command->usage(stdout);
                return 0;
            }
        }
    }
    try {
        // The command's argv starts at its own name, so its argv[0] is the command name.
        return command->run(argc - 1, argv + 1);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s: %s\n", program.name, name.c_str(), error.what());
        if (command->usage != nullptr)
            command->usage(stderr);
        return 2;
    } catch (const std::exception& error) {
        const std::string text = program.failureText ? program.failureText(name, error) : error.what();
        std::fprintf(stderr, "%s: %s\n", program.name, text.c_str());
        return 1;
    }
}

bool IsOption(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

int AnswerOperandsOnly(const char* program, const char* usage, int argc, char** argv, int fewest, int most)
{
    int operands = 0;
    bool empty = false;
    // The first pass lets "--help" win over any error, so "-x --help" prints the usage and exits
    // 0; it also counts operands and notes any empty argument.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        operands += IsOption(argument) ? 0 : 1;
        empty = empty || argument.empty();
    }
    // Only the first unknown option is named before exiting.
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i])) {
            std::fprintf(stderr, "%s: unknown option '%s'\n", program, argv[i]);
            std::fputs(usage, stderr);
            return 2;
        }
    }
    // An empty argument counts as an operand but is still refused, so "" fails even when one
    // operand is allowed.
    if (empty || operands < fewest || operands > most) {
        std::fputs(usage, stderr);
        return 2;
    }
    return -1;
}
