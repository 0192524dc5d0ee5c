#include "CZVNHeadlessConnection.h"

#include "CZVNApplicationCfg.h"
#include "CZVNHostController.h"
#include "ZVNDefaultProgram.h"
#include "ZVNEventVocabulary.h"

CZVNHeadlessConnection::CZVNHeadlessConnection(CZVNHeadlessWindow::MessageSink sink, std::string effectName)
    : sink_(std::move(sink)), effectName_(std::move(effectName)), ownerThread_(std::this_thread::get_id())
{
}

CZVNHeadlessConnection::~CZVNHeadlessConnection()
{
    window_.reset();
    if (controller_)
        controller_->SetOwner(nullptr);
}

int32_t CZVNHeadlessConnection::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNConnection, out);
}

std::string CZVNHeadlessConnection::GetName() const
{
    return zvnevent::kGuiConnection;
}

void CZVNHeadlessConnection::Send(const std::shared_ptr<IZVNMessage>& message)
{
    if (!controller_)
        return;
    if (std::this_thread::get_id() == ownerThread_)
        controller_->Dispatch(message);
    else
        controller_->QueueMessage(message);
}

void CZVNHeadlessConnection::DeliverParameter(const ZVNParameterMessage& record)
{
    if (controller_)
        controller_->DeliverParameter(record);
}

int32_t CZVNHeadlessConnection::Start(const std::string&, bool, std::shared_ptr<IZVNConfiguration> configuration)
{
    controller_ = std::make_shared<CZVNHostController>(this, zvnevent::kGuiController);
    if (!std::dynamic_pointer_cast<CZVNApplicationCfg>(configuration)) {
        auto application = std::make_shared<CZVNApplicationCfg>();
        application->Clear();
        configuration = application;
    }
    window_ = std::make_shared<CZVNHeadlessWindow>(controller_, sink_);
    window_->Configure(configuration);
    return 0;
}

void CZVNHeadlessConnection::AttachPeer(IZVNConnection* peer)
{
    if (controller_)
        controller_->AddPeer(peer);
}

std::shared_ptr<IZVNConfiguration> CZVNHeadlessConnection::GetConfiguration() const
{
    return window_ ? window_->GetConfiguration() : nullptr;
}

int32_t CZVNHeadlessConnection::CreateDefaultProgram()
{
    if (!controller_)
        return 1;
    return ::CreateDefaultProgram(*controller_, GetConfiguration(), effectName_);
}

void CZVNHeadlessConnection::Tick()
{
    if (controller_)
        controller_->ProcessQueues();
}
