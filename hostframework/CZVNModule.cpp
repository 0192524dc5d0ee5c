#include "CZVNModule.h"

#include "CZVNAudioPropertiesCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "IZVNConfiguration.h"
#include "ZVNConfigAccess.h"
#include "ZVNEventVocabulary.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int32_t> g_moduleCounter{0};

// The value of a data event of type T, or an empty value for any other event.
template <class T>
const T& ValueOf(const IZVNMessage& message)
{
    static const T empty{};
    const auto* event = dynamic_cast<const CZVNDataEvent<T>*>(&message);
    return event ? event->GetValue() : empty;
}

} // namespace

CZVNModule::CZVNModule(std::shared_ptr<CZVNHostController> controller, std::string name)
    : controller_(std::move(controller)), name_(std::move(name))
{
    id_ = "Module: " + std::to_string(++g_moduleCounter);
}

CZVNModule::~CZVNModule()
{
    UnregisterFromController();
}

int32_t CZVNModule::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNModule, out);
}

void CZVNModule::AddEventName(const std::string& category)
{
    if (std::find(eventNames_.begin(), eventNames_.end(), category) == eventNames_.end())
        eventNames_.push_back(category);
}

void CZVNModule::RegisterWithController(const std::string& connectionName)
{
    id_ += " " + connectionName;
    connectionName_ = connectionName;
    AddEventName(zvnevent::kGeneralEvent);
    token_ = std::make_shared<ZVNRegistrationToken>(this, eventNames_);
    if (controller_ && controller_->Register(token_) == 0)
        registered_ = true;
}

void CZVNModule::UnregisterFromController()
{
    if (registered_ && controller_)
        controller_->Unregister(token_);
    registered_ = false;
}

int32_t CZVNModule::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    configuration_ = std::move(configuration);
    if (configuration_ && controller_) {
        Start();
        return 0;
    }
    return 1;
}

void CZVNModule::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    configuration_ = std::move(configuration);
}

int32_t CZVNModule::SetParameter(const std::string&, int32_t, double)
{
    return 3;
}

int32_t CZVNModule::GetParameter(int32_t, double&)
{
    return 3;
}

int32_t CZVNModule::OnModuleStoreParameters()
{
    return 3;
}

int32_t CZVNModule::Start()
{
    return 3;
}

int32_t CZVNModule::OnCreateConfiguration(const std::string&)
{
    return 3;
}

int32_t CZVNModule::OnRemoveConfiguration()
{
    return 3;
}

void CZVNModule::OnModuleUpdate(const std::string&) {}

void CZVNModule::OnModuleExit()
{
    OnModuleStoreParameters();
}

int32_t CZVNModule::LoadConfiguration(const std::string& text)
{
    if (!configuration_)
        return 0;
    if (ZVNApplyConfigText(*configuration_, text, true) != 0)
        return 1;
    SetConfiguration(configuration_);
    if (connectionName_ == zvnevent::kEngineConnection)
        SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kLoad, configuration_);
    return 0;
}

int32_t CZVNModule::MergeConfiguration(const std::string& text)
{
    if (!configuration_)
        return 0;
    if (ZVNApplyConfigText(*configuration_, text, false) != 0)
        return 1;
    SetConfiguration(configuration_);
    if (connectionName_ == zvnevent::kEngineConnection)
        SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kMerge, configuration_);
    return 0;
}

void CZVNModule::Announce()
{
    auto update = std::make_shared<CZVNDataEvent<std::string>>(zvnevent::kEngineConnection, id_, zvnevent::kBroadcast,
                                                               zvnevent::kGeneralEvent, zvnevent::kModuleUpdate, 1);
    update->SetValue(name_);
    if (controller_) {
        update->SetLocal(1);
        controller_->SendMessage(update);
    }
}

void CZVNModule::ProcessMessage(const std::shared_ptr<IZVNMessage>& message)
{
    if (!message)
        return;
    const IZVNMessage& m = *message;
    if (const auto* event = dynamic_cast<const CZVNEvent*>(&m)) {
        const std::string& type = event->GetEventType();
        const std::string& id = event->GetEventId();
        using namespace zvnevent;
        if (type == kGeneralEvent) {
            if (id == kModuleUpdate)
                OnModuleUpdate(ValueOf<std::string>(m));
            else if (id == kModuleExit)
                OnModuleExit();
            else if (id == kModuleStoreParameters)
                OnModuleStoreParameters();
        } else if (type == kPlugInHostEvent) {
            if (id == kPlugInScanStart)
                OnPlugInScanStart();
            else if (id == kPlugInScanPathsStart)
                OnPlugInScanPathsStart(ValueOf<std::vector<std::string>>(m));
            else if (id == kPlugInFound)
                OnPlugInFound();
            else if (id == kPlugInLoaded)
                OnPlugInLoaded();
            else if (id == kPlugInPathAdd)
                OnPlugInPathAdd();
            else if (id == kPlugInPathsRemove)
                OnPlugInPathsRemove();
        } else if (type == kAudioInterfaceEvent) {
            if (id == kDriverReset)
                OnDriverReset();
            else if (id == kDriverResync)
                OnDriverResync(ValueOf<int32_t>(m));
            else if (id == kDriverControlPanel)
                OnDriverControlPanel();
            else if (id == kDriverPropsChanged)
                OnDriverPropsChanged(ValueOf<std::shared_ptr<CZVNAudioPropertiesCfg>>(m));
            else if (id == kDriverStop)
                OnDriverStop();
            else if (id == kDriverStart)
                OnDriverStart();
            else if (id == kDriverPause)
                OnDriverPause();
            else if (id == kDriverInit)
                OnDriverInit(ValueOf<std::string>(m));
            else if (id == kDriverInitFail)
                OnDriverInitFail();
            else if (id == kDriverCheckIfReady)
                OnDriverCheckIfReady();
        } else if (type == kMIDIInterfaceEvent) {
            if (id == kMIDIStop)
                OnMIDIStop();
            else if (id == kMIDIStart)
                OnMIDIStart();
        } else if (type == kProgramEvent) {
            if (id == kProgramSave)
                Save(ValueOf<std::string>(m));
            else if (id == kProgramOpen)
                Open(ValueOf<std::string>(m));
        } else if (type == kProgramManagerEvent) {
            if (id == kProgramBankSave)
                OnProgramBankSave();
            else if (id == kProgramBankLoad)
                OnProgramBankLoad();
            else if (id == kProgramBankLoadProgram)
                OnProgramBankLoadProgram();
        } else if (type == kChainEvent) {
            if (id == kChainBusRearranged)
                OnChainBusRearranged();
        } else if (type == kNetworkingEvent) {
            if (id == kNtwConnectedToServer)
                OnNtwConnectedToServer();
            else if (id == kNtwDisconnected)
                OnNtwDisconnected();
            else if (id == kNtwClientConnected)
                OnNtwClientConnected();
            else if (id == kNtwClientDisconnected)
                OnNtwClientDisconnected(ValueOf<std::string>(m));
        } else if (type == kFxModuleEvent) {
            if (id == kFxEditorAttach)
                OnFxEditorAttach(ValueOf<std::pair<int32_t, void*>>(m));
            else if (id == kFxEditorAttached)
                OnFxEditorAttached(ValueOf<std::pair<int32_t, void*>>(m));
            else if (id == kFxEditorClose)
                OnFxEditorClose();
            else if (id == kFxConfigMessageSent)
                OnFxConfigMessageSent(ValueOf<std::shared_ptr<IZVNMessage>>(m));
        } else if (type == kApplicationEvent) {
            if (id == kInfoMessage)
                ShowInfoMessage(ValueOf<std::string>(m));
            else if (id == kErrorMessage)
                ShowErrorMessage(ValueOf<std::string>(m));
            else if (id == kActionMessage)
                OnActionMessage(ValueOf<std::string>(m));
        } else if (type == kTrackingToolEvent) {
            if (id == kOpenEAWindow)
                OnOpenEAWindow();
        }
        // "ChainContentEvent" and "OfflineProcessorEventType" are taken and ignored.
        return;
    }

    const auto* config = dynamic_cast<const CZVNConfigMessage*>(&m);
    if (!config)
        return;
    switch (config->GetCommand()) {
    case CZVNConfigMessage::kLoad:
        if (LoadConfiguration(config->GetData()) != 0)
            return;
        break;
    case CZVNConfigMessage::kCreate:
        OnCreateConfiguration(config->GetData());
        SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kMerge, configuration_);
        break;
    case CZVNConfigMessage::kMerge:
        if (MergeConfiguration(config->GetData()) != 0)
            return;
        break;
    case CZVNConfigMessage::kSilent:
        OnRemoveConfiguration();
        return;
    case CZVNConfigMessage::kQuery:
        // The answer goes to the module of the same name on the other side,
        // as a 512 again: if both sides answered, the two would answer each
        // other without end. The engine holds the configurations, so only
        // the engine side answers, as only it echoes loads and merges.
        if (connectionName_ == zvnevent::kEngineConnection)
            SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kQuery, configuration_);
        return;
    case CZVNConfigMessage::kReset:
        if (configuration_) {
            configuration_->SetDefaults();
            SetConfiguration(configuration_);
            if (connectionName_ == zvnevent::kEngineConnection)
                SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kReset, configuration_);
        }
        break;
    default:
        break;
    }
    Announce();
}

void CZVNModule::SendConfigMessage(const std::string& connectionId, const std::string& senderId,
                                   const std::string& address, int32_t command,
                                   const std::shared_ptr<IZVNConfiguration>& configuration)
{
    if (!controller_)
        return;
    std::string data;
    if (configuration)
        configuration->GetDictionary()->SerializeToString(data);
    controller_->SendMessage(
        std::make_shared<CZVNConfigMessage>(connectionId, senderId, address, std::string(), command, data));
}

void CZVNModule::SendConfigMessage(const std::string& address, int32_t command,
                                   const std::shared_ptr<IZVNConfiguration>& configuration)
{
    SendConfigMessage(connectionName_, id_, address, command, configuration);
}

void CZVNModule::PostErrorToGui(const std::string& text, const std::string& eventId)
{
    if (eventId == zvnevent::kErrorMessage)
        CZVNDictionary::ReportError(text + "\n");
    if (!controller_)
        return;
    auto event = std::make_shared<CZVNDataEvent<std::string>>(connectionName_, id_, zvnevent::kRootAddress,
                                                              zvnevent::kApplicationEvent, eventId, 1);
    event->SetValue(text);
    controller_->SendMessage(event, {zvnevent::kGuiConnection});
}

void CZVNModule::PostParameter(int32_t index, double value)
{
    if (controller_)
        controller_->PostParameter(name_, id_, connectionName_, index, value);
}

void CZVNModule::SendParameter(const std::string& target, int32_t index, double value)
{
    if (controller_)
        controller_->PostParameter(target, id_, connectionName_, index, value);
}
