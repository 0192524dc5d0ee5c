#include "ViewRegistry.h"

#include <map>

namespace {
std::map<std::string, ViewRegistry::Creator>& Creators()
{
    static std::map<std::string, ViewRegistry::Creator> creators;
    return creators;
}
} // namespace

namespace ViewRegistry {

void RegisterViewCreator(const std::string& name, Creator creator)
{
    if (creator != nullptr)
        Creators()[name] = creator;
}

Creator FindViewCreator(const std::string& name)
{
    const auto it = Creators().find(name);
    return it == Creators().end() ? nullptr : it->second;
}

CPlugInView* CreateView(const std::string& name)
{
    const Creator creator = FindViewCreator(name);
    return creator != nullptr ? creator() : nullptr;
}

void Clear()
{
    Creators().clear();
}

} // namespace ViewRegistry
