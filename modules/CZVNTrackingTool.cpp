/*
 * Constructs the module through its base and ignores any configuration: both configuration methods
 * release the pointer they receive, and Configure answers 0.
 */
#include "CZVNTrackingTool.h"

CZVNTrackingTool::CZVNTrackingTool(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
}

CZVNTrackingTool::~CZVNTrackingTool() = default;

int32_t CZVNTrackingTool::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    configuration.reset();
    return 0;
}

void CZVNTrackingTool::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    configuration.reset();
}
