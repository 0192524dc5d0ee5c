// toneplug-host: a command-line host of the plug-in library.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "HostCommandRegistry.h"
#include "PlugInHostError.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage: toneplug-host COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto& command : HostCommandRegistry::All())
        std::fprintf(to, "  %-18s %s\n", command.name.c_str(), command.summary.c_str());
    std::fprintf(to, "\nWithout a LIBRARY argument a command uses the build's lib/libtoneplug.so\n"
                     "beside this program's folder.\n");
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
    const HostCommandRegistry::Command* command = HostCommandRegistry::Find(name);
    if (command == nullptr) {
        if (!name.empty() && name[0] == '-')
            std::fprintf(stderr, "toneplug-host: unknown option '%s'\n\n", name.c_str());
        else
            std::fprintf(stderr, "toneplug-host: unknown command '%s'\n\n", name.c_str());
        PrintUsage(stderr);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            command->usage(stdout);
            return 0;
        }
    }
    try {
        return command->run(argc - 1, argv + 1);
    } catch (const PlugInHostError& error) {
        std::fprintf(stderr, "toneplug-host: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "toneplug-host: %s failed: %s\n", name.c_str(), error.what());
        return 1;
    }
}
