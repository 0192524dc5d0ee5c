/*
 * Builds the engine connection. The constructor creates and starts a host controller that is given
 * this connection. Start later makes the root module, either from the stored factory or as a plain
 * module, and hands it a configuration. ReleaseMainModule drops the connection's reference to that
 * module.
 */
#include "CZVNApplicationConnection.h"

#include "CZVNApplicationCfg.h"
#include "CZVNHostController.h"
#include "CZVNModule.h"
#include "ZVNEventVocabulary.h"

namespace {

// The root when no factory was given: holds the configuration, nothing more.
class PlainRootModule : public CZVNModule {
public:
    PlainRootModule(std::shared_ptr<CZVNHostController> controller, std::string name)
        : CZVNModule(std::move(controller), std::move(name))
    {
        RegisterWithController(zvnevent::kEngineConnection);
    }
    // Undoes the registration made in the constructor.
    ~PlainRootModule() override { UnregisterFromController(); }
};

} // namespace

CZVNApplicationConnection::CZVNApplicationConnection(RootModuleFactory factory)
    : ZVNBrokerConnection(zvnevent::kEngineConnection), factory_(std::move(factory))
{
    // The controller exists from construction, so Start can hand it to the factory or to the plain
    // module.
    controller_ = std::make_shared<CZVNHostController>(this, zvnevent::kEngineController);
    controller_->Start();
}

int32_t CZVNApplicationConnection::Start(const std::string& applicationPath, bool safeMode,
                                         std::shared_ptr<IZVNConfiguration> configuration)
{
    // A null configuration is replaced by a new, empty application configuration, so Configure
    // never receives null from here.
    if (!configuration)
        configuration = std::make_shared<CZVNApplicationCfg>();
    if (factory_)
        mainModule_ = factory_(controller_, zvnevent::kRootAddress, applicationPath, safeMode);
    else
        mainModule_ = std::make_shared<PlainRootModule>(controller_, zvnevent::kRootAddress);
    // A factory may answer null; then nothing is configured, and Start still answers 0.
    if (mainModule_)
        mainModule_->Configure(configuration);
    return 0;
}

void CZVNApplicationConnection::ReleaseMainModule()
{
    // Drops only this connection's reference; the module is destroyed once no other shared_ptr
    // holds it.
    mainModule_.reset();
}
