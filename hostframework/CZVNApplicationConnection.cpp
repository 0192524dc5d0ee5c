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
    ~PlainRootModule() override { UnregisterFromController(); }
};

} // namespace

CZVNApplicationConnection::CZVNApplicationConnection(RootModuleFactory factory)
    : ownerThread_(std::this_thread::get_id()), factory_(std::move(factory))
{
    controller_ = std::make_shared<CZVNHostController>(this, zvnevent::kEngineController);
    controller_->Start();
}

CZVNApplicationConnection::~CZVNApplicationConnection()
{
    rootModule_.reset();
    controller_->SetOwner(nullptr);
}

int32_t CZVNApplicationConnection::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNConnection, out);
}

std::string CZVNApplicationConnection::GetName() const
{
    return zvnevent::kEngineConnection;
}

void CZVNApplicationConnection::Send(const std::shared_ptr<IZVNMessage>& message)
{
    if (std::this_thread::get_id() == ownerThread_)
        controller_->Dispatch(message);
    else
        controller_->QueueMessage(message);
}

void CZVNApplicationConnection::DeliverParameter(const ZVNParameterMessage& record)
{
    controller_->DeliverParameter(record);
}

int32_t CZVNApplicationConnection::Start(const std::string& applicationPath, bool safeMode,
                                         std::shared_ptr<IZVNConfiguration> configuration)
{
    if (!configuration)
        configuration = std::make_shared<CZVNApplicationCfg>();
    if (factory_)
        rootModule_ = factory_(controller_, zvnevent::kRootAddress, applicationPath, safeMode);
    else
        rootModule_ = std::make_shared<PlainRootModule>(controller_, zvnevent::kRootAddress);
    if (rootModule_)
        rootModule_->Configure(configuration);
    return 0;
}

void CZVNApplicationConnection::ReleaseMainModule()
{
    rootModule_.reset();
}

void CZVNApplicationConnection::AttachPeer(IZVNConnection* peer)
{
    controller_->AddPeer(peer);
}

std::shared_ptr<IZVNConfiguration> CZVNApplicationConnection::GetConfiguration() const
{
    return rootModule_ ? rootModule_->GetConfiguration() : nullptr;
}
