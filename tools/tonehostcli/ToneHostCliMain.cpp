// tonehost-cli: the command-line face of tonehost's engine.
#include <cstdio>
#include <exception>
#include <string>

#include "CliCommandRegistry.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage: tonehost-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto& command : CliCommandRegistry::All())
        std::fprintf(to, "  %-10s %s\n", command.name.c_str(), command.summary.c_str());
    std::fprintf(to, "\nPLUGIN is a plug-in file (NAME.so) or an effect name found by the scan.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    const CliCommandRegistry::Command* command = CliCommandRegistry::Find(name);
    if (command == nullptr) {
        std::fprintf(stderr, "tonehost-cli: unknown command '%s'\n\n", name.c_str());
        PrintUsage(stderr);
        return 2;
    }
    try {
        return command->run(argc - 1, argv + 1);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tonehost-cli: %s\n", error.what());
        return 1;
    }
}
