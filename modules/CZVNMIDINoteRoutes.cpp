/*
 * Keeps the note routes configuration of the engine connection: SetConfiguration stores it in the
 * base and keeps its CZVNMIDINoteRoutesCfg cast in routes_, which is null for any other type.
 */
#include "CZVNMIDINoteRoutes.h"

#include "CZVNMIDINoteRoutesCfg.h"
#include "ZVNEventVocabulary.h"

CZVNMIDINoteRoutes::CZVNMIDINoteRoutes(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kMIDIInterfaceEvent});
}

CZVNMIDINoteRoutes::~CZVNMIDINoteRoutes()
{
    UnregisterFromController();
}

int32_t CZVNMIDINoteRoutes::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    routes_ = std::dynamic_pointer_cast<CZVNMIDINoteRoutesCfg>(configuration);
    // Only a base result of 0 passes the configuration on; any other result returns unchanged.
    if (result == 0)
        SetConfiguration(configuration);
    return result;
}

void CZVNMIDINoteRoutes::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    routes_ = std::dynamic_pointer_cast<CZVNMIDINoteRoutesCfg>(configuration);
}
