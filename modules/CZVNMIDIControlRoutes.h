#pragma once
#include "CZVNModule.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIControlRoute;
class CZVNMIDIControlRoutesCfg;

/** The control routes of the current program ("<dict><key>Program</key>
 *  <dict><key>MIDI Routes</key><dict><key>Control Routes</key></dict></dict>
 *  </dict>"): one CZVNMIDIControlRoute per entry of its
 *  CZVNMIDIControlRoutesCfg, under the same index. Routes are added with
 *  command 1024, all removed with 4096, and one removed (the rest renumbered
 *  0..n-1 and renamed) when a route asks with its own 4096. After every
 *  change the MIDI interface's routing copy is refreshed.
 *
 *  Threads: main thread (the engine broker's dispatching thread). */
class CZVNMIDIControlRoutes : public CZVNModule {
public:
    CZVNMIDIControlRoutes(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNMIDIControlRoutes() override;

    /** Keeps the configuration; when started makes one route module per
     *  entry in ascending index order, then SetConfiguration. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the configuration; once started, the route modules are matched
     *  to its entries (a loaded program brings new route objects). */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    int32_t OnCreateConfiguration(const std::string& data) override { return AddRoute(data); }
    int32_t OnRemoveConfiguration() override { return RemoveAllRoutes(); }

    /** Reads a route from `data` and adds it under the largest index + 1 (0
     *  for none). Text that does not read adds nothing and answers 1. */
    int32_t AddRoute(const std::string& data);
    /** Empties the routes and publishes the configuration (command 256). */
    int32_t RemoveAllRoutes();
    /** Removes `module`'s route, renumbers the rest 0..n-1 (renaming their
     *  modules), publishes the configuration (command 256); 1 when `module`
     *  is not a route of this kind. The removed module leaves the broker at
     *  once and is destroyed at the next change (it may be handling the
     *  message that asked for its removal). */
    int32_t RemoveRoute(IZVNModule* module);

    std::shared_ptr<CZVNMIDIControlRoutesCfg> GetRoutesConfiguration() const { return routes_; }
    const std::map<int32_t, std::shared_ptr<CZVNMIDIControlRoute>>& GetRouteModules() const { return modules_; }

private:
    std::shared_ptr<CZVNMIDIControlRoute> MakeRoute(int32_t index, const std::shared_ptr<IZVNConfiguration>& cfg);
    void MatchRouteModules();
    void Changed();

    std::shared_ptr<CZVNMIDIControlRoutesCfg> routes_;
    std::map<int32_t, std::shared_ptr<CZVNMIDIControlRoute>> modules_;
    std::vector<std::shared_ptr<CZVNMIDIControlRoute>> retired_;
    bool started_ = false;
};
