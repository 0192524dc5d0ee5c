#include "CZVNApplicationState.h"

#include "CZVNStateCfg.h"
#include "ZVNEventVocabulary.h"

CZVNApplicationState::CZVNApplicationState(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection);
}

CZVNApplicationState::~CZVNApplicationState()
{
    UnregisterFromController();
}

int32_t CZVNApplicationState::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    state_ = std::dynamic_pointer_cast<CZVNStateCfg>(configuration);
    CZVNModule::Configure(std::move(configuration));
    return 0;
}

void CZVNApplicationState::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    configuration.reset();
}
