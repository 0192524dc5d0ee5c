#include "CZVNHostController.h"

#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNDictionary.h"
#include "IZVNConfiguration.h"
#include "IZVNConnection.h"
#include "IZVNModule.h"
#include "IZVNNetworkListener.h"
#include "ZVNConfigAccess.h"
#include "ZVNEventVocabulary.h"

#include <algorithm>

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CZVNHostController::CZVNHostController(IZVNConnection* owner, std::string name)
    : registrations_(std::make_shared<const Registrations>()), owner_(owner), ownerThread_(std::this_thread::get_id()),
      name_(std::move(name))
{
}

CZVNHostController::~CZVNHostController() = default;

int32_t CZVNHostController::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNController, out);
}

std::string CZVNHostController::OwnerName() const
{
    return owner_ ? owner_->GetName() : std::string();
}

void CZVNHostController::SendMessage(const std::shared_ptr<IZVNMessage>& message,
                                     const std::vector<std::string>& targets)
{
    if (!message)
        return;
    const std::string& from = message->GetConnectionID();
    for (IZVNConnection* peer : peers_) {
        const std::string peerName = peer->GetName();
        if (peerName == from)
            continue;
        if (!targets.empty() && !Listed(targets, peerName))
            continue;
        peer->Send(message);
    }

    if (!message->GetLocal() && listener_) {
        std::string text;
        message->GetDictionary()->SerializeToString(text);
        listener_->ReceiveMessage(message->GetMessageType() | message->GetCommand() | 1, text);
    }

    // A target list that names this side's own connection is delivered here
    // too (a GUI module's error for the GUI); otherwise the list ends it.
    if (!targets.empty() && !(owner_ && Listed(targets, owner_->GetName())))
        return;
    const bool isEvent = message->GetMessageType() == IZVNMessage::kEventType;
    if (!isEvent && !message->GetLocal())
        return;
    if (isEvent) {
        const auto* event = dynamic_cast<const CZVNEvent*>(message.get());
        if (event && event->GetEventType() == zvnevent::kFxModuleEvent &&
            event->GetEventId() == zvnevent::kFxConfigMessageSent)
            return;
    }
    if (IsOwnerThread())
        Dispatch(message);
    else
        QueueMessage(message);
}

void CZVNHostController::PostParameter(const ZVNParameterMessage& record)
{
    PostParameter(record.moduleName, record.moduleId, record.connectionName, record.index, record.value);
}

template <class Queue>
void CZVNHostController::QueueOnEverySide(Queue&& queue)
{
    queue(*this);
    for (IZVNConnection* peer : peers_)
        if (auto controller = peer->GetController())
            queue(*controller);
}

void CZVNHostController::PostParameter(const std::string& moduleName, const std::string& moduleId,
                                       const std::string& connectionName, int32_t index, double value)
{
    QueueOnEverySide(
        [&](CZVNHostController& broker) { broker.QueueParameter(moduleName, moduleId, connectionName, index, value); });
}

void CZVNHostController::QueueParameter(const std::string& moduleName, const std::string& moduleId,
                                        const std::string& connectionName, int32_t index, double value)
{
    if (parameterRing_.Push(moduleName, moduleId, connectionName, index, value))
        pending_.fetch_add(1, std::memory_order_release);
    else
        QueueParameter(ZVNParameterMessage(moduleName, moduleId, connectionName, index, value));
}

void CZVNHostController::PostLevel(const std::string& moduleName, const std::string& moduleId,
                                   const std::string& connectionName, int32_t index, double value)
{
    QueueOnEverySide(
        [&](CZVNHostController& broker) { broker.QueueLevel(moduleName, moduleId, connectionName, index, value); });
}

void CZVNHostController::QueueLevel(const std::string& moduleName, const std::string& moduleId,
                                    const std::string& connectionName, int32_t index, double value)
{
    switch (parameterRing_.PushLevel(moduleName, moduleId, connectionName, index, value)) {
    case ZVNParameterRing::LevelPush::kWaiting:
        pending_.fetch_add(1, std::memory_order_release);
        break;
    case ZVNParameterRing::LevelPush::kReplaced:
    case ZVNParameterRing::LevelPush::kDropped:
        break;
    case ZVNParameterRing::LevelPush::kTooLong:
        QueueParameter(ZVNParameterMessage(moduleName, moduleId, connectionName, index, value));
        break;
    }
}

int32_t CZVNHostController::Start()
{
    return 0;
}

void CZVNHostController::Replace(std::shared_ptr<const Registrations> list)
{
    registrations_ = std::move(list);
}

int32_t CZVNHostController::Register(const TokenPtr& token)
{
    if (!token || !token->module)
        return 1;
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    auto list = std::make_shared<Registrations>(*registrations_);
    list->push_back(token);
    Replace(std::move(list));
    return 0;
}

void CZVNHostController::Unregister(const IZVNModule* module)
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    auto list = std::make_shared<Registrations>(*registrations_);
    list->erase(std::remove_if(list->begin(), list->end(), [module](const TokenPtr& t) { return t->module == module; }),
                list->end());
    Replace(std::move(list));
}

void CZVNHostController::Unregister(const TokenPtr& token)
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    auto list = std::make_shared<Registrations>(*registrations_);
    list->erase(std::remove(list->begin(), list->end(), token), list->end());
    Replace(std::move(list));
}

IZVNModule* CZVNHostController::FindModule(const std::string& name) const
{
    const TokenPtr token = FindRegistration(name);
    return token ? token->module : nullptr;
}

IZVNController::TokenPtr CZVNHostController::FindRegistration(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    for (const TokenPtr& token : *registrations_)
        if (token->module->GetName() == name)
            return token;
    return nullptr;
}

int32_t CZVNHostController::GetParameter(const std::string& name, int32_t index, double& value)
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    IZVNModule* module = FindModule(name);
    return module ? module->GetParameter(index, value) : 1;
}

void CZVNHostController::AddPeer(IZVNConnection* peer)
{
    if (peer)
        peers_.push_back(peer);
}

void CZVNHostController::AddObject(const std::shared_ptr<IZVNUnknown>& object)
{
    objects_.push_back(object);
}

void CZVNHostController::SetNetworkListener(const std::shared_ptr<IZVNNetworkListener>& listener)
{
    listener_ = listener;
}

void CZVNHostController::RemovePeer(const IZVNConnection* peer)
{
    peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end());
}

void CZVNHostController::SetOwner(IZVNConnection* owner)
{
    owner_ = owner;
}

void CZVNHostController::Dispatch(const std::shared_ptr<IZVNMessage>& message)
{
    if (!message)
        return;
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    // A module may register or unregister others while it is called: walk a
    // copy and skip what has left the live list meanwhile.
    const std::shared_ptr<const Registrations> walk = registrations_;
    const std::string& address = message->GetAddress();
    const bool broadcast = address == zvnevent::kBroadcast;
    bool taken = false;
    for (const TokenPtr& token : *walk) {
        if (registrations_ != walk &&
            std::find(registrations_->begin(), registrations_->end(), token) == registrations_->end())
            continue;
        IZVNModule* module = token->module;
        if (module->GetId() == message->GetSenderID())
            continue;
        if (broadcast || module->GetName() == address) {
            module->ProcessMessage(message);
            taken = true;
            if (!broadcast)
                break;
        }
    }
    if (!taken && message->GetMessageType() == IZVNMessage::kConfigType)
        ApplyToConfiguration(*message);
}

void CZVNHostController::ApplyToConfiguration(const IZVNMessage& message)
{
    const auto* config = dynamic_cast<const CZVNConfigMessage*>(&message);
    if (!config || !owner_)
        return;
    const auto target = ZVNResolveKeyAddress(owner_->GetConfiguration(), config->GetAddress());
    if (!target)
        return;
    const int32_t command = config->GetCommand();
    if (ZVNApplyConfigText(*target, config->GetData(), command == CZVNConfigMessage::kLoad) != 0)
        return;
    if (command == CZVNConfigMessage::kSilent)
        return;
    auto update = std::make_shared<CZVNDataEvent<std::string>>(OwnerName(), config->GetSenderID(), zvnevent::kBroadcast,
                                                               zvnevent::kGeneralEvent, zvnevent::kModuleUpdate, 1);
    update->SetValue(config->GetAddress());
    SendMessage(update);
}

void CZVNHostController::DeliverParameter(const ZVNParameterMessage& record)
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    const std::shared_ptr<const Registrations> walk = registrations_;
    for (const TokenPtr& token : *walk) {
        IZVNModule* module = token->module;
        if (module->GetName() == record.moduleName && module->GetId() != record.moduleId) {
            module->SetParameter(record.connectionName, record.index, record.value);
            return;
        }
    }
}

void CZVNHostController::QueueMessage(const std::shared_ptr<IZVNMessage>& message)
{
    if (!message)
        return;
    std::lock_guard<std::timed_mutex> lock(messageMutex_);
    messageQueue_.push_back(message);
    pending_.fetch_add(1, std::memory_order_release);
}

void CZVNHostController::QueueParameter(const ZVNParameterMessage& record)
{
    std::lock_guard<std::timed_mutex> lock(parameterMutex_);
    parameterQueue_.push_back(record);
    pending_.fetch_add(1, std::memory_order_release);
}

void CZVNHostController::ProcessQueues()
{
    if (pending_.load(std::memory_order_acquire) == 0)
        return;
    std::unique_lock<std::recursive_mutex> dispatchLock(dispatchMutex_, std::try_to_lock);
    if (!dispatchLock.owns_lock() || draining_)
        return;
    draining_ = true;
    struct DrainEnd {
        CZVNHostController& broker;
        ~DrainEnd()
        {
            broker.messageDrain_.clear();
            broker.parameterDrain_.clear();
            broker.draining_ = false;
        }
    } end{*this};

    // Messages first, each dispatched once (a message queued here has
    // already been forwarded to the peers when it was sent).
    {
        // A sender holds the lock for one append only; a drain that finds it
        // taken leaves the queue for the next round rather than wait.
        std::unique_lock<std::timed_mutex> lock(messageMutex_, std::try_to_lock);
        if (lock.owns_lock() && !messageQueue_.empty()) {
            pending_.fetch_sub(messageQueue_.size(), std::memory_order_acq_rel);
            messageQueue_.swap(messageDrain_);
        }
    }
    for (const auto& message : messageDrain_)
        Dispatch(message);
    messageDrain_.clear();

    {
        std::unique_lock<std::timed_mutex> lock(parameterMutex_, std::try_to_lock);
        if (lock.owns_lock() && !parameterQueue_.empty()) {
            pending_.fetch_sub(parameterQueue_.size(), std::memory_order_acq_rel);
            parameterQueue_.swap(parameterDrain_);
        }
    }
    for (const auto& record : parameterDrain_)
        DeliverParameter(record);

    // Then what the ring held when the drain began, and the levels that
    // waited beside it.
    const size_t popped = parameterRing_.Drain(kParameterRingSize, [this](const ZVNParameterRing::View& view) {
        ringRecord_.moduleName.assign(view.moduleName);
        ringRecord_.moduleId.assign(view.moduleId);
        ringRecord_.connectionName.assign(view.connectionName);
        ringRecord_.index = view.index;
        ringRecord_.value = view.value;
        DeliverParameter(ringRecord_);
    });
    pending_.fetch_sub(popped, std::memory_order_acq_rel);
}

std::shared_ptr<IZVNConfiguration> CZVNHostController::GetConfiguration(const std::string& keyAddress) const
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    if (IZVNModule* module = FindModule(keyAddress))
        if (auto configuration = module->GetConfiguration())
            return configuration;
    return owner_ ? ZVNResolveKeyAddress(owner_->GetConfiguration(), keyAddress) : nullptr;
}
