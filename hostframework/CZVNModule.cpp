/*
 * Provides the base module behaviour: a module registers with the host controller for event
 * categories, and ProcessMessage sends each incoming event to one On hook through the kEventHooks
 * table, or a configuration message to ApplyConfigMessage. Configuration text is applied to the
 * held configuration_, and on the engine connection the result is echoed back as a configuration
 * message carrying the serialised dictionary. Announce broadcasts a module update whenever
 * ApplyConfigMessage returns true. The default hooks defined here do nothing or return 3, and
 * every outgoing event, parameter and level goes through controller_ and is skipped without one.
 */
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

// Counter numbering modules; atomic so modules built on different threads still get distinct
// numbers, e.g. the third module built gets "Module: 3".
std::atomic<int32_t> g_moduleCounter{0};

// The value of a data event of type T, or an empty value for any other event.
template <class T>
const T& ValueOf(const IZVNMessage& message)
{
    // Returned by reference for a non-matching event, so it needs static storage; one shared,
    // default-constructed value per T.
    static const T empty{};
    // Cast to the exact data-event template for T: an event whose value has another type, e.g. an
    // int32_t value read as Text, yields the empty value rather than failing.
    const auto* event = dynamic_cast<const CZVNDataEvent<T>*>(&message);
    return event ? event->GetValue() : empty;
}

/** One event a module takes: its category, its id and the hook it calls
 *  with the event's value. */
struct EventHook {
    // Compared by content with the event's type string, as is id.
    const char* type;
    const char* id;
    // Captureless lambda that unpacks the event's value with ValueOf and calls the matching module
    // hook.
    void (*call)(CZVNModule& module, const IZVNMessage& message);
};

using namespace zvnevent;
using Text = std::string;
using Texts = std::vector<std::string>;
using EditorValues = std::pair<int32_t, void*>;
using Message = std::shared_ptr<IZVNMessage>;
using Properties = std::shared_ptr<CZVNAudioPropertiesCfg>;

// Lookup table for DispatchEvent, scanned in order: the first entry whose category and id both
// match wins, so a duplicate pair never reaches its later entry. An id matches only within its own
// category.
const EventHook kEventHooks[] = {
    {kGeneralEvent, kModuleUpdate, [](CZVNModule& m, const IZVNMessage& e) { m.OnModuleUpdate(ValueOf<Text>(e)); }},
    {kGeneralEvent, kModuleExit, [](CZVNModule& m, const IZVNMessage&) { m.OnModuleExit(); }},
    {kGeneralEvent, kModuleStoreParameters, [](CZVNModule& m, const IZVNMessage&) { m.OnModuleStoreParameters(); }},

    {kPlugInHostEvent, kPlugInScanStart, [](CZVNModule& m, const IZVNMessage&) { m.OnPlugInScanStart(); }},
    {kPlugInHostEvent, kPlugInScanPathsStart,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnPlugInScanPathsStart(ValueOf<Texts>(e)); }},
    {kPlugInHostEvent, kPlugInRescanStart, [](CZVNModule& m, const IZVNMessage&) { m.OnPlugInRescanStart(); }},
    {kPlugInHostEvent, kPlugInFound, [](CZVNModule& m, const IZVNMessage&) { m.OnPlugInFound(); }},
    {kPlugInHostEvent, kPlugInLoaded, [](CZVNModule& m, const IZVNMessage&) { m.OnPlugInLoaded(); }},
    {kPlugInHostEvent, kPlugInPathAdd, [](CZVNModule& m, const IZVNMessage&) { m.OnPlugInPathAdd(); }},
    {kPlugInHostEvent, kPlugInPathsRemove, [](CZVNModule& m, const IZVNMessage&) { m.OnPlugInPathsRemove(); }},

    {kAudioInterfaceEvent, kDriverReset, [](CZVNModule& m, const IZVNMessage&) { m.OnDriverReset(); }},
    {kAudioInterfaceEvent, kDriverResync,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnDriverResync(ValueOf<int32_t>(e)); }},
    {kAudioInterfaceEvent, kDriverControlPanel, [](CZVNModule& m, const IZVNMessage&) { m.OnDriverControlPanel(); }},
    {kAudioInterfaceEvent, kDriverPropsChanged,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnDriverPropsChanged(ValueOf<Properties>(e)); }},
    {kAudioInterfaceEvent, kDriverStop, [](CZVNModule& m, const IZVNMessage&) { m.OnDriverStop(); }},
    {kAudioInterfaceEvent, kDriverStart, [](CZVNModule& m, const IZVNMessage&) { m.OnDriverStart(); }},
    {kAudioInterfaceEvent, kDriverPause, [](CZVNModule& m, const IZVNMessage&) { m.OnDriverPause(); }},
    {kAudioInterfaceEvent, kDriverInit, [](CZVNModule& m, const IZVNMessage& e) { m.OnDriverInit(ValueOf<Text>(e)); }},
    {kAudioInterfaceEvent, kDriverInitFail, [](CZVNModule& m, const IZVNMessage&) { m.OnDriverInitFail(); }},
    {kAudioInterfaceEvent, kDriverCheckIfReady, [](CZVNModule& m, const IZVNMessage&) { m.OnDriverCheckIfReady(); }},

    {kMIDIInterfaceEvent, kMIDIStop, [](CZVNModule& m, const IZVNMessage&) { m.OnMIDIStop(); }},
    {kMIDIInterfaceEvent, kMIDIStart, [](CZVNModule& m, const IZVNMessage&) { m.OnMIDIStart(); }},

    {kProgramEvent, kProgramSave, [](CZVNModule& m, const IZVNMessage& e) { m.Save(ValueOf<Text>(e)); }},
    {kProgramEvent, kProgramOpen, [](CZVNModule& m, const IZVNMessage& e) { m.Open(ValueOf<Text>(e)); }},

    {kProgramManagerEvent, kProgramBankSave,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnProgramBankSave(ValueOf<Text>(e)); }},
    {kProgramManagerEvent, kProgramBankLoad,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnProgramBankLoad(ValueOf<Text>(e)); }},
    {kProgramManagerEvent, kProgramBankLoadProgram,
     [](CZVNModule& m, const IZVNMessage&) { m.OnProgramBankLoadProgram(); }},

    {kChainEvent, kChainBusRearranged, [](CZVNModule& m, const IZVNMessage&) { m.OnChainBusRearranged(); }},

    {kNetworkingEvent, kNtwConnectedToServer, [](CZVNModule& m, const IZVNMessage&) { m.OnNtwConnectedToServer(); }},
    {kNetworkingEvent, kNtwDisconnected, [](CZVNModule& m, const IZVNMessage&) { m.OnNtwDisconnected(); }},
    {kNetworkingEvent, kNtwClientConnected, [](CZVNModule& m, const IZVNMessage&) { m.OnNtwClientConnected(); }},
    {kNetworkingEvent, kNtwClientDisconnected,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnNtwClientDisconnected(ValueOf<Text>(e)); }},

    {kFxModuleEvent, kFxEditorAttach,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnFxEditorAttach(ValueOf<EditorValues>(e)); }},
    {kFxModuleEvent, kFxEditorAttached,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnFxEditorAttached(ValueOf<EditorValues>(e)); }},
    {kFxModuleEvent, kFxEditorClose, [](CZVNModule& m, const IZVNMessage&) { m.OnFxEditorClose(); }},
    {kFxModuleEvent, kFxEditorKey,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnFxEditorKey(ValueOf<EditorValues>(e)); }},
    {kFxModuleEvent, kFxConfigMessageSent,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnFxConfigMessageSent(ValueOf<Message>(e)); }},

    {kApplicationEvent, kInfoMessage, [](CZVNModule& m, const IZVNMessage& e) { m.ShowInfoMessage(ValueOf<Text>(e)); }},
    {kApplicationEvent, kErrorMessage,
     [](CZVNModule& m, const IZVNMessage& e) { m.ShowErrorMessage(ValueOf<Text>(e)); }},
    {kApplicationEvent, kActionMessage,
     [](CZVNModule& m, const IZVNMessage& e) { m.OnActionMessage(ValueOf<Text>(e)); }},

    {kTrackingToolEvent, kOpenEAWindow, [](CZVNModule& m, const IZVNMessage&) { m.OnOpenEAWindow(); }},
};

} // namespace

CZVNModule::CZVNModule(std::shared_ptr<CZVNHostController> controller, std::string name)
    : controller_(std::move(controller)), name_(std::move(name))
{
    // Pre-incremented, so numbering starts at 1; RegisterWithController later appends a space and
    // the connection name.
    id_ = "Module: " + std::to_string(++g_moduleCounter);
}

CZVNModule::~CZVNModule()
{
    // Withdraws the token, which carries this module's pointer, only if registration succeeded.
    UnregisterFromController();
}

int32_t CZVNModule::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNModule, out);
}

void CZVNModule::AddEventName(const std::string& category)
{
    // Keeps each category once in first-added order, dropping duplicates from repeated calls.
    if (std::find(eventNames_.begin(), eventNames_.end(), category) == eventNames_.end())
        eventNames_.push_back(category);
}

void CZVNModule::RegisterWithController(const std::string& connectionName)
{
    // Appended, not replaced, so each call adds the connection name to the id again.
    id_ += " " + connectionName;
    connectionName_ = connectionName;
    // The general category is always requested; it carries update, exit and store-parameter
    // events.
    AddEventName(zvnevent::kGeneralEvent);
    // Built from eventNames_ as it stands now, so every category must be added before this call.
    token_ = std::make_shared<ZVNRegistrationToken>(this, eventNames_);
    // registered_ becomes true only with a controller whose Register returns 0; otherwise the
    // destructor skips Unregister.
    if (controller_ && controller_->Register(token_) == 0)
        registered_ = true;
}

void CZVNModule::RegisterWithController(const std::string& connectionName,
                                        std::initializer_list<const char*> categories)
{
    // Categories go in first because the token is built from eventNames_ inside the other
    // overload.
    for (const char* category : categories)
        AddEventName(category);
    RegisterWithController(connectionName);
}

void CZVNModule::UnregisterFromController()
{
    if (registered_ && controller_)
        controller_->Unregister(token_);
    // Cleared even when Unregister was not called, so a second call, as from the destructor after
    // an explicit unregister, does nothing.
    registered_ = false;
}

int32_t CZVNModule::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    configuration_ = std::move(configuration);
    // Starts the module and returns 0 only with both a configuration and a controller; otherwise
    // returns 1, yet the configuration, even null, is still stored.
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
    // Default for a hook a module does not implement; every such default here returns 3.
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

void CZVNModule::OnModuleUpdate(const std::string&)
{
}

void CZVNModule::OnModuleExit()
{
    // Exit defaults to storing parameters, so overriding only OnModuleStoreParameters still saves
    // on exit.
    OnModuleStoreParameters();
}

int32_t CZVNModule::LoadConfiguration(const std::string& text)
{
    // Load clears before applying the text and tags the echo kLoad; merge keeps existing values
    // and tags it kMerge.
    return ApplyConfiguration(text, true, CZVNConfigMessage::kLoad);
}

int32_t CZVNModule::MergeConfiguration(const std::string& text)
{
    return ApplyConfiguration(text, false, CZVNConfigMessage::kMerge);
}

int32_t CZVNModule::ApplyConfiguration(const std::string& text, bool clearFirst, int32_t command)
{
    // No configuration counts as success, so ProcessMessage still announces after such a load or
    // merge.
    if (!configuration_)
        return 0;
    // A parse failure returns 1 with no echo; ApplyConfigMessage then returns false and nothing is
    // announced.
    if (ZVNApplyConfigText(*configuration_, text, clearFirst) != 0)
        return 1;
    // Routes the changed configuration through SetConfiguration, the same step Reset takes below.
    SetConfiguration(configuration_);
    // Only the engine side echoes, addressed to name_ with the incoming command, as with query and
    // reset below.
    if (connectionName_ == zvnevent::kEngineConnection)
        SendConfigMessage(connectionName_, id_, name_, command, configuration_);
    return 0;
}

void CZVNModule::Announce()
{
    // Module-update event broadcast on the engine connection, with the module name as its value.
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
    // Events are tried first; a message that is neither an event nor a configuration message is
    // dropped.
    if (const auto* event = dynamic_cast<const CZVNEvent*>(message.get())) {
        DispatchEvent(*event, *message);
        return;
    }
    // No update follows a failed load or merge, a kSilent removal or a query, since those return
    // false.
    if (const auto* config = dynamic_cast<const CZVNConfigMessage*>(message.get()))
        if (ApplyConfigMessage(*config))
            Announce();
}

void CZVNModule::DispatchEvent(const CZVNEvent& event, const IZVNMessage& message)
{
    const std::string& type = event.GetEventType();
    const std::string& id = event.GetEventId();
    // Linear scan that returns at the first match, so each event calls at most one hook.
    for (const EventHook& hook : kEventHooks) {
        if (type == hook.type && id == hook.id) {
            hook.call(*this, message);
            return;
        }
    }
    // "ChainContentEvent", "OfflineProcessorEventType" and ids outside their
    // category are taken and ignored.
}

bool CZVNModule::ApplyConfigMessage(const CZVNConfigMessage& config)
{
    // Each case returns whether ProcessMessage should Announce afterwards.
    switch (config.GetCommand()) {
    case CZVNConfigMessage::kLoad:
        return LoadConfiguration(config.GetData()) == 0;
    case CZVNConfigMessage::kCreate:
        // Create builds the configuration in the hook, then always sends it back as a merge, from
        // either side, and reports success whatever the hook returns.
        OnCreateConfiguration(config.GetData());
        SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kMerge, configuration_);
        return true;
    case CZVNConfigMessage::kMerge:
        return MergeConfiguration(config.GetData()) == 0;
    case CZVNConfigMessage::kSilent:
        // Removes the configuration only: no echo and no announcement.
        OnRemoveConfiguration();
        return false;
    case CZVNConfigMessage::kQuery:
        // The answer goes to the module of the same name on the other side,
        // as a 512 again: if both sides answered, the two would answer each
        // other without end. The engine holds the configurations, so only
        // the engine side answers, as only it echoes loads and merges.
        if (connectionName_ == zvnevent::kEngineConnection)
            SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kQuery, configuration_);
        return false;
    case CZVNConfigMessage::kReset:
        // Without a configuration nothing is sent, but true is still returned, so an update is
        // announced.
        if (configuration_) {
            // Defaults are set in place on the shared object, so every holder of configuration_
            // sees them before the engine echoes the reset.
            configuration_->SetDefaults();
            SetConfiguration(configuration_);
            if (connectionName_ == zvnevent::kEngineConnection)
                SendConfigMessage(connectionName_, id_, name_, CZVNConfigMessage::kReset, configuration_);
        }
        return true;
    default:
        // Unknown commands count as applied, so they too lead to an update broadcast.
        return true;
    }
}

void CZVNModule::SendConfigMessage(const std::string& connectionId, const std::string& senderId,
                                   const std::string& address, int32_t command,
                                   const std::shared_ptr<IZVNConfiguration>& configuration)
{
    if (!controller_)
        return;
    std::string data;
    // Without a configuration the data text stays empty, yet the message is still sent.
    if (configuration)
        configuration->GetDictionary()->SerializeToString(data);
    controller_->SendMessage(
        std::make_shared<CZVNConfigMessage>(connectionId, senderId, address, std::string(), command, data));
}

void CZVNModule::SendConfigMessage(const std::string& address, int32_t command,
                                   const std::shared_ptr<IZVNConfiguration>& configuration)
{
    // Short form: sends from this module's own connection and id to another address.
    SendConfigMessage(connectionName_, id_, address, command, configuration);
}

void CZVNModule::SendEvent(const std::string& address, const std::string& category, const std::string& id)
{
    if (controller_)
        controller_->SendMessage(std::make_shared<CZVNEvent>(connectionName_, id_, address, category, id));
}

void CZVNModule::PostErrorToGui(const std::string& text, const std::string& eventId)
{
    // Only kErrorMessage texts also go to the dictionary's error report, with a newline added, and
    // this happens even with no controller.
    if (eventId == zvnevent::kErrorMessage)
        CZVNDictionary::ReportError(text + "\n");
    if (!controller_)
        return;
    auto event = std::make_shared<CZVNDataEvent<std::string>>(connectionName_, id_, zvnevent::kRootAddress,
                                                              zvnevent::kApplicationEvent, eventId, 1);
    event->SetValue(text);
    // Sent to the GUI connection only, to the root address, as an application event carrying the
    // caller's event id.
    controller_->SendMessage(event, {zvnevent::kGuiConnection});
}

void CZVNModule::PostParameter(int32_t index, double value)
{
    // Posted under this module's own name; SendParameter below posts under another module's name.
    if (controller_)
        controller_->PostParameter(name_, id_, connectionName_, index, value);
}

void CZVNModule::PostLevel(int32_t index, double value)
{
    if (controller_)
        controller_->PostLevel(name_, id_, connectionName_, index, value);
}

void CZVNModule::SendParameter(const std::string& target, int32_t index, double value)
{
    // Same as PostParameter but with target in place of name_, so the value is posted for the
    // module named by target while still sent from this module's id and connection.
    if (controller_)
        controller_->PostParameter(target, id_, connectionName_, index, value);
}
