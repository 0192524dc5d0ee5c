#pragma once
#include "CZVNModule.h"

#include <cstdint>
#include <memory>
#include <string>

class CZVNMIDIControlRouteCfg;

/** One control route of the current program, named by its route key address
 *  ("...<key>Control Routes</key><dict><key>Route %d</key>..."). It shares
 *  its CZVNMIDIControlRouteCfg with the configuration tree; the routes
 *  dialog and MIDI learn set its fields through parameter records. After
 *  every change the MIDI interface's routing copy is refreshed.
 *
 *  Threads: main thread (the engine broker's dispatching thread). */
class CZVNMIDIControlRoute : public CZVNModule {
public:
    /** Parameter indices of SetParameter. */
    enum : int32_t {
        kEnabled = 0,
        kInputDevice = 1,
        kReceiveChannel = 2,
        kControlMin = 3,
        kControlMax = 4,
        kControlledParameter = 5,
        kControllerNumber = 6,
    };

    CZVNMIDIControlRoute(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNMIDIControlRoute() override;

    /** Keeps the configuration; when started also SetConfiguration. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the configuration and its down-cast. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Writes one field: 0 "Enabled" (value != 0), 1-6 the integer fields
     *  (value truncated toward zero; a value that is no 32-bit number is
     *  ignored); an input device (1) also by its name in the MIDI
     *  interface's list ("Input Device Name", empty for -1 or a place where
     *  no device is listed). A controlled parameter below 0, or not below the target's
     *  parameter count when the target is a loaded unit, is refused. Other
     *  indices are ignored. Always 0. */
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;
    /** Command 4096: asks the control routes module to remove this route. */
    int32_t OnRemoveConfiguration() override;
    /** The same, by name. */
    int32_t RemoveSelf();
    /** Leaves the broker at once; the owner destroys the module later, once
     *  no message to it is being handled. */
    void Retire();

    std::shared_ptr<CZVNMIDIControlRouteCfg> GetRouteConfiguration() const { return route_; }

private:
    void StoreInputDevice(int32_t number);

    std::shared_ptr<CZVNMIDIControlRouteCfg> route_;
};
