#pragma once
#include "CZVNVSTHost.h"

#include <memory>
#include <string>

/** The plug-in host in safe mode: it keeps the plug-in folders and list as
 *  they are, but scans nothing and loads no plug-in library; of the units a
 *  chain content asks for it makes only the cross points, and tells the user
 *  which plug-ins it left out. [main thread] */
class CZVNSafeModeVSTHost : public CZVNVSTHost {
public:
    CZVNSafeModeVSTHost(std::shared_ptr<CZVNHostController> controller, std::string name);

    /** Keeps the configuration without scanning; answers as the module base. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** "PlugInPathAdd" (which would probe a file) is ignored. */
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override;
    void OnPlugInScanStart() override { }
    void OnPlugInScanPathsStart(const std::vector<std::string>&) override { }
    void OnPlugInRescanStart() override { }
    /** Cross points only; every other request stays without a unit. */
    void LoadPlugIns(ZVNEffectModuleRequests& requests) override;
};
