/*
 * Mirrors each entry of the routes configuration with one route module under the same index.
 * Configure builds the modules and sets started_. Later trees go through MatchRouteModules, which
 * keeps a module whose index still holds the same configuration object. AddRoute, RemoveAllRoutes
 * and RemoveRoute edit the tree and the module map together, then publish or refresh the routing
 * copy. Modules taken out are retired and parked in retired_ until the next Configure or AddRoute
 * clears it, because a route may be running its own removal request at that moment.
 */
#include "CZVNMIDIControlRoutes.h"

#include "CZVNMIDIControlRoute.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDIInterface.h"
#include "ZVNConfigAccess.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"

CZVNMIDIControlRoutes::CZVNMIDIControlRoutes(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kMIDIInterfaceEvent});
}

CZVNMIDIControlRoutes::~CZVNMIDIControlRoutes()
{
    UnregisterFromController();
}

std::shared_ptr<CZVNMIDIControlRoute> CZVNMIDIControlRoutes::MakeRoute(int32_t index,
                                                                       const std::shared_ptr<IZVNConfiguration>& cfg)
{
    // The module's name is the route key address of its index, and the answer of its Configure is
    // not checked.
    auto route = std::make_shared<CZVNMIDIControlRoute>(GetController(), MakeControlRouteKeyAddress(index));
    route->Configure(cfg);
    return route;
}

int32_t CZVNMIDIControlRoutes::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    routes_ = std::dynamic_pointer_cast<CZVNMIDIControlRoutesCfg>(configuration);
    // After a failed base Configure no modules are built and started_ is left as it was.
    if (result != 0)
        return result;
    retired_.clear();
    modules_.clear();
    if (routes_)
        for (const auto& [index, entry] : routes_->GetRoutes())
            modules_[index] = MakeRoute(index, std::dynamic_pointer_cast<IZVNConfiguration>(entry));
    // started_ must be set before SetConfiguration, or the matching step would be skipped.
    started_ = true;
    SetConfiguration(configuration);
    return result;
}

void CZVNMIDIControlRoutes::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    routes_ = std::dynamic_pointer_cast<CZVNMIDIControlRoutesCfg>(configuration);
    // Before start the tree is only kept; Configure builds the modules later.
    if (started_)
        MatchRouteModules();
    Changed();
}

void CZVNMIDIControlRoutes::MatchRouteModules()
{
    std::map<int32_t, std::shared_ptr<CZVNMIDIControlRoute>> matched;
    if (routes_) {
        for (const auto& [index, entry] : routes_->GetRoutes()) {
            auto cfg = std::dynamic_pointer_cast<IZVNConfiguration>(entry);
            auto found = modules_.find(index);
            // A module survives only when its configuration is the very same object as the entry.
            // Example: with entries {0:A, 1:B2} and modules built for {0:A, 1:B}, index 0 is kept,
            // index 1 gets a new module, and B's module is retired.
            if (found != modules_.end() && found->second->GetConfiguration() == cfg) {
                matched[index] = found->second;
                modules_.erase(found);
            } else {
                matched[index] = nullptr;
            }
        }
    }
    // Modules of entries that went away or were replaced leave first, so a
    // new module of the same name is the only one registered.
    for (auto& [index, module] : modules_) {
        module->Retire();
        retired_.push_back(module);
    }
    for (auto& [index, module] : matched)
        if (!module)
            module = MakeRoute(index, std::dynamic_pointer_cast<IZVNConfiguration>(routes_->GetRoutes()[index]));
    modules_ = std::move(matched);
}

int32_t CZVNMIDIControlRoutes::AddRoute(const std::string& data)
{
    if (!routes_)
        return 1;
    // A failed read below still empties retired_ but adds nothing.
    retired_.clear();
    auto route = std::make_shared<CZVNMIDIControlRouteCfg>();
    if (ZVNApplyConfigText(*route, data, false) != 0)
        return 1;
    // The user interface's copy of a route (a duplicate) knows the device
    // it shows by its place only; the name follows from that place, not
    // from whatever device the copied route was learned from.
    route->SetInputDeviceName(CZVNMIDIInterface::InputDeviceNameOn(GetController(), route->GetInputDevice()));
    // With routes at indices {0, 1, 3}, the new route goes to 4; with none, it goes to 0.
    const int32_t index = GetLastKey(routes_->GetRoutes()) + 1;
    routes_->GetRoutes()[index] = route;
    if (started_)
        modules_[index] = MakeRoute(index, route);
    // Runs the matching again and refreshes the routing copy.
    SetConfiguration(routes_);
    return 0;
}

int32_t CZVNMIDIControlRoutes::RemoveAllRoutes()
{
    if (routes_)
        routes_->GetRoutes().clear();
    for (auto& [index, module] : modules_) {
        module->Retire();
        retired_.push_back(module);
    }
    modules_.clear();
    // Command 256 publishes the now empty routes tree.
    SendConfigMessage(GetName(), 256, routes_);
    Changed();
    return 0;
}

int32_t CZVNMIDIControlRoutes::RemoveRoute(IZVNModule* module)
{
    auto* route = dynamic_cast<CZVNMIDIControlRoute*>(module);
    if (!route)
        return 1;
    for (auto it = modules_.begin(); it != modules_.end();) {
        if (it->second.get() == route) {
            // The tree entry is dropped under the same index as its module.
            if (routes_)
                routes_->GetRoutes().erase(it->first);
            it->second->Retire();
            retired_.push_back(it->second);
            it = modules_.erase(it);
        } else {
            ++it;
        }
    }
    if (routes_) {
        ZVNObjectMap renumbered;
        int32_t next = 0;
        // Ascending map order keeps the routes in sequence: indices {0, 2, 3} become {0, 1, 2}.
        for (auto& [index, entry] : routes_->GetRoutes())
            renumbered[next++] = std::move(entry);
        routes_->GetRoutes() = std::move(renumbered);
    }
    std::map<int32_t, std::shared_ptr<CZVNMIDIControlRoute>> modules;
    int32_t next = 0;
    for (auto& [index, entry] : modules_) {
        // The names are renewed so that each module's key address matches its new index in the
        // tree.
        entry->SetName(MakeControlRouteKeyAddress(next));
        modules[next++] = std::move(entry);
    }
    modules_ = std::move(modules);
    SendConfigMessage(GetName(), 256, routes_);
    Changed();
    return 0;
}

void CZVNMIDIControlRoutes::Changed()
{
    CZVNMIDIInterface::ControlRoutesChanged(GetController());
}
