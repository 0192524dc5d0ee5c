#pragma once
#include "CZVNDictionary.h"
#include "ZVNKeyAddress.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** The modules one matching pass made, by id, each with the configuration it
 *  is to be configured with once the pass has made them all. */
template <class Module, class Cfg>
using ZVNNewModules = std::map<int32_t, std::pair<std::shared_ptr<Module>, std::shared_ptr<Cfg>>>;

/** The module held under `id`; empty when there is none. */
template <class Module>
std::shared_ptr<Module> ZVNFindModule(const std::map<int32_t, std::shared_ptr<Module>>& held, int32_t id)
{
    const auto found = held.find(id);
    return found == held.end() ? nullptr : found->second;
}

/** Brings a set of modules held by id in line with a map of their
 *  configurations by id, as the chain set and the chain contents do:
 *  1. `remove`(id) for every held id the map no longer holds, ascending;
 *  2. for every entry of the map that is a Cfg, ascending: the held module of
 *     that id takes it (SetConfiguration), or `create`(id, configuration,
 *     new modules) makes one and records it;
 *  3. every new module, ascending: Configure, then SetConfiguration.
 *  Modules are made before any is configured, so a new module finds its
 *  siblings of the same pass already in the set.
 *  [main thread] */
template <class Cfg, class Module, class Remove, class Create>
void ZVNMatchModules(const std::map<int32_t, std::shared_ptr<Module>>& held, const ZVNObjectMap& wanted, Remove remove,
                     Create create)
{
    std::vector<int32_t> gone;
    for (const auto& [id, module] : held)
        if (wanted.find(id) == wanted.end())
            gone.push_back(id);
    for (int32_t id : gone)
        remove(id);

    ZVNNewModules<Module, Cfg> created;
    for (const auto& [id, entry] : wanted) {
        auto configuration = std::dynamic_pointer_cast<Cfg>(entry);
        if (!configuration)
            continue;
        if (const auto found = held.find(id); found != held.end())
            found->second->SetConfiguration(configuration);
        else
            create(id, configuration, created);
    }
    for (auto& [id, made] : created) {
        made.first->Configure(made.second);
        made.first->SetConfiguration(made.second);
    }
}

/** Adds one Cfg read from `data` to `map` under the largest id plus one (0
 *  for an empty map). Text that does not read still adds one; the
 *  dictionary reports the error. [main thread] */
template <class Cfg>
void ZVNAddConfigFromText(ZVNObjectMap& map, const std::string& data)
{
    auto configuration = std::make_shared<Cfg>();
    configuration->GetDictionary()->DeserializeFromString(data);
    map[GetLastKey(map) + 1] = configuration;
}
