/*
 * Keeps the commands that Registrar objects add in one shared list. Find looks a command up by
 * exact name, taking the first match in registration order, and All answers a copy of the list
 * sorted by name.
 */
#include "CliCommandRegistry.h"

#include <algorithm>

namespace {

std::vector<CliCommandRegistry::Command>& Commands()
{
    // Built on the first call, so a Registrar that runs during another file's static
    // initialization still finds the list constructed.
    static std::vector<CliCommandRegistry::Command> commands;
    return commands;
}

} // namespace

CliCommandRegistry::Registrar::Registrar(const char* name, const char* summary, Run run)
{
    Commands().push_back({name, summary, run});
}

const CliCommandRegistry::Command* CliCommandRegistry::Find(const std::string& name)
{
    for (const Command& command : Commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

std::vector<CliCommandRegistry::Command> CliCommandRegistry::All()
{
    std::vector<Command> all = Commands();
    std::sort(all.begin(), all.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    return all;
}
