/*
 * Turns the shared route configurations into a flat vector of route copies once, then answers
 * questions against that copy only. The constructor settles each route's enabled flag, device
 * place and validity up front. Route therefore needs only field comparisons plus RouteValue's
 * scaling for each control change, and Find is a linear scan.
 */
#include "ZVNControlRouteTable.h"

#include "CZVNMIDIControlRouteCfg.h"
#include "CZVNMIDIControlRoutesCfg.h"
#include "ZVNTypes.h"

ZVNControlRouteTable::ZVNControlRouteTable(const CZVNMIDIControlRoutesCfg& routes, const ParameterCount& count,
                                           const DevicePlace& place)
{
    // Entries that are not route configurations are skipped, so the indices kept may have gaps.
    for (const auto& [index, entry] : routes.GetRoutes()) {
        const auto* cfg = dynamic_cast<const CZVNMIDIControlRouteCfg*>(entry.get());
        if (!cfg)
            continue;
        ZVNControlRoute route;
        route.index = index;
        route.target = cfg->GetTargetAddress();
        // An unset "Enabled" counts as off.
        route.enabled = !ZVNIsUnset(cfg->GetEnabled()) && bool(cfg->GetEnabled());
        route.inputDevice = cfg->GetInputDevice();
        // A route on any device (-1), or one without a device name, keeps its stored place.
        if (place && route.inputDevice >= 0 && !cfg->GetInputDeviceName().empty())
            route.inputDevice = place(cfg->GetInputDeviceName(), route.inputDevice);
        route.receiveChannel = cfg->GetReceiveChannel();
        route.controlMin = cfg->GetControlMin();
        route.controlMax = cfg->GetControlMax();
        route.controlledParameter = cfg->GetControlledParameter();
        route.controllerNumber = cfg->GetControllerNumber();
        if (route.controlledParameter < 0) {
            route.valid = false;
        } else if (count) {
            const int32_t parameters = count(route.target);
            if (parameters >= 0 && route.controlledParameter >= parameters)
                route.valid = false;
        }
        routes_.push_back(std::move(route));
    }
}

double ZVNControlRouteTable::RouteValue(int32_t controlMin, int32_t controlMax, int32_t value)
{
    const double low = controlMin;
    const double high = controlMax;
    // For example, min 0, max 127 and value 64 give 64/127 ≈ 0.504; min 127, max 0 inverts the
    // curve, so value 0 gives 1.0.
    return (low + (high - low) * double(value) / 127.0) / 127.0;
}

std::vector<ZVNRoutedValue> ZVNControlRouteTable::Route(int32_t port, int32_t channel, int32_t controller,
                                                        int32_t value) const
{
    std::vector<ZVNRoutedValue> out;
    for (const auto& route : routes_) {
        if (!route.enabled || !route.valid)
            continue;
        // A route's device or channel of -1 matches any port or channel; the controller must match
        // exactly.
        if (route.inputDevice != port && route.inputDevice != -1)
            continue;
        if (route.controllerNumber != controller)
            continue;
        if (route.receiveChannel != channel && route.receiveChannel != -1)
            continue;
        out.push_back({route.target, route.controlledParameter, RouteValue(route.controlMin, route.controlMax, value)});
    }
    return out;
}

const ZVNControlRoute* ZVNControlRouteTable::Find(int32_t index) const
{
    // The pointer stays valid as long as the table lives, since routes_ is not changed after
    // construction.
    for (const auto& route : routes_)
        if (route.index == index)
            return &route;
    return nullptr;
}
