/*
 * Keeps every command in a function-local static vector, so a Registrar in any file can append to
 * it during static initialisation, whatever order the files start in. Find returns the first match
 * in registration order, and All returns a sorted copy.
 */
#include "CommandRegistry.h"

#include <algorithm>

namespace {

std::vector<CommandRegistry::Command>& Commands()
{
    static std::vector<CommandRegistry::Command> commands;
    return commands;
}

} // namespace

CommandRegistry::Registrar::Registrar(const char* name, const char* summary, Run run, Usage usage)
{
    Commands().push_back({name, summary, run, usage});
}

const CommandRegistry::Command* CommandRegistry::Find(const std::string& name)
{
    for (const Command& command : Commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

std::vector<CommandRegistry::Command> CommandRegistry::All()
{
    std::vector<Command> all = Commands();
    std::sort(all.begin(), all.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    return all;
}
