#pragma once
#include "CZVNModule.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CZVNMIDINoteRoutesCfg;

/** The note routes of the current program ("...<key>Note Routes</key>..."):
 *  their configuration is kept, stored and loaded; nothing acts on it, so
 *  its map of route modules stays empty. Threads: main thread. */
class CZVNMIDINoteRoutes : public CZVNModule {
public:
    CZVNMIDINoteRoutes(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNMIDINoteRoutes() override;

    /** Keeps the configuration; when started also SetConfiguration. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the configuration and its down-cast. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    std::shared_ptr<CZVNMIDINoteRoutesCfg> GetRoutesConfiguration() const { return routes_; }
    const std::map<int32_t, std::shared_ptr<CZVNModule>>& GetRouteModules() const { return modules_; }

private:
    std::shared_ptr<CZVNMIDINoteRoutesCfg> routes_;
    std::map<int32_t, std::shared_ptr<CZVNModule>> modules_;
};
