#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIControlRoutesCfg;

/** The place of a route's device that is not listed now: no port has it. */
inline constexpr int32_t kZVNDeviceNotListed = -2;

/** One control route as the MIDI input thread reads it: a copy of the
 *  route's settings taken on the main thread. */
struct ZVNControlRoute {
    int32_t index = 0;
    std::string target;
    /** "Enabled" is exactly true. */
    bool enabled = false;
    /** The controlled parameter exists on the target (as far as known). */
    bool valid = true;
    /** The device's place in the list now: a route that names its device
     *  (see DevicePlace) follows it, and one whose device is not listed
     *  matches no port (kZVNDeviceNotListed). */
    int32_t inputDevice = 0;
    int32_t receiveChannel = 0;
    int32_t controlMin = 0;
    int32_t controlMax = 0;
    int32_t controlledParameter = 0;
    int32_t controllerNumber = 0;
};

/** A parameter record the routing asks to send. */
struct ZVNRoutedValue {
    std::string target;
    int32_t index = 0;
    double value = 0.0;
};

/** An unchanging copy of the control routes, built on the main thread from
 *  the shared route configurations and handed whole to the MIDI input
 *  thread, which therefore never reads a route map while the main thread
 *  changes it. Immutable once built: any thread may read it. */
class ZVNControlRouteTable {
public:
    /** Answers the parameter count of the module named by a route's target,
     *  or -1 when it is not known. [main thread] */
    using ParameterCount = std::function<int32_t(const std::string& target)>;
    /** Answers where the input device named `name`, stored at place
     *  `stored`, stands in the device list now, or kZVNDeviceNotListed.
     *  [main thread] */
    using DevicePlace = std::function<int32_t(const std::string& name, int32_t stored)>;

    ZVNControlRouteTable() = default;
    /** Copies every route of `routes` in ascending index order. A route whose
     *  controlled parameter is negative, or not below the target's parameter
     *  count when `count` knows it, is kept for learning but never fires. A
     *  route on one device that names it ("Input Device Name") takes the
     *  device's place from `place` when given; a route without a name keeps
     *  its stored place. [main thread] */
    ZVNControlRouteTable(const CZVNMIDIControlRoutesCfg& routes, const ParameterCount& count,
                         const DevicePlace& place = {});

    /** (min + (max - min) x value / 127) / 127 in double precision. */
    static double RouteValue(int32_t controlMin, int32_t controlMax, int32_t value);

    /** The records of every enabled, valid route that matches the control
     *  change (port and channel match exactly or by -1; the controller
     *  exactly), in ascending route index. */
    std::vector<ZVNRoutedValue> Route(int32_t port, int32_t channel, int32_t controller, int32_t value) const;
    /** The route of that index; null when there is none. */
    const ZVNControlRoute* Find(int32_t index) const;
    const std::vector<ZVNControlRoute>& GetRoutes() const { return routes_; }

private:
    std::vector<ZVNControlRoute> routes_;
};
