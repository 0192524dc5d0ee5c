#include "HostCommandRegistry.h"

#include <algorithm>
#include <map>

namespace {

std::map<std::string, HostCommandRegistry::Command>& Commands()
{
    static std::map<std::string, HostCommandRegistry::Command> commands;
    return commands;
}

} // namespace

HostCommandRegistry::Registrar::Registrar(const char* name, const char* summary, Run run, Usage usage)
{
    Commands()[name] = Command{name, summary, run, usage};
}

const HostCommandRegistry::Command* HostCommandRegistry::Find(const std::string& name)
{
    auto found = Commands().find(name);
    return found != Commands().end() ? &found->second : nullptr;
}

std::vector<HostCommandRegistry::Command> HostCommandRegistry::All()
{
    std::vector<Command> all;
    for (const auto& [name, command] : Commands())
        all.push_back(command);
    return all;
}
