#pragma once
#include "IZVNModule.h"
#include "ZVNRegistrationToken.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CZVNConfigMessage;
class CZVNEvent;

/** Base of every component that takes part in messaging. It holds a name
 *  (its message address; for configured modules their key address), an
 *  identifier "Module: N" from a process-wide counter, the broker, the
 *  connection name, the event categories it listens to, its registration
 *  token and its configuration. A module overrides only the hooks it cares
 *  about; every hook defaults to doing nothing (those with a code answer 3).
 *
 *  A concrete module ends its constructor with RegisterWithController (which
 *  may also name the event categories it listens to) and, when its hooks use
 *  its own members, begins its destructor with UnregisterFromController (the
 *  base destructor does it otherwise).
 *
 *  Threads: construction and destruction on the main thread; hooks, setters
 *  and the configuration are used by the broker's dispatching thread, one at
 *  a time; the senders may be called from any thread. */
class CZVNModule : public IZVNModule {
public:
    /** Keeps the broker (may be empty) and the name; counts the module. */
    CZVNModule(std::shared_ptr<CZVNHostController> controller, std::string name);
    CZVNModule(const CZVNModule&) = delete;
    CZVNModule& operator=(const CZVNModule&) = delete;
    ~CZVNModule() override;

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;

    /** Keeps the configuration; calls Start when both the configuration and
     *  the broker are set and answers 0; answers 1 otherwise. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    std::shared_ptr<CZVNHostController> GetController() const override { return controller_; }
    const std::string& GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    std::shared_ptr<IZVNConfiguration> GetConfiguration() const override { return configuration_; }
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;
    int32_t GetParameter(int32_t index, double& value) override;
    /** Events go to their hook by category and id (an id outside its
     *  category, "ChainContentEvent" and "OfflineProcessorEventType" are
     *  ignored). Configuration messages by Command: 256 load, 1024 create
     *  hook then answer with 2048, 2048 merge, 4096 remove hook, 512 answer
     *  with 512 (on the engine side only, so that an answer is never answered
     *  again), 8192 reset to defaults; every command but 512 and 4096 is
     *  then announced as "ModuleUpdate", except a load or merge whose text
     *  does not read, which changes and announces nothing. */
    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override;
    std::vector<std::string> GetEventNames() const override { return eventNames_; }
    const std::string& GetConnectionName() const override { return connectionName_; }
    const std::string& GetId() const override { return id_; }
    /** Takes the new configuration object. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    /** "ModuleStoreParameters" hook. */
    virtual int32_t OnModuleStoreParameters();
    /** The start hook that Configure calls. */
    virtual int32_t Start();
    /** Clears the configuration and reads the text into it, then
     *  SetConfiguration; on the engine side the result goes to the other side
     *  (Command 256). Without a configuration nothing happens. Answers 1 when
     *  the text does not read (the configuration is then unchanged), else 0. */
    virtual int32_t LoadConfiguration(const std::string& text);
    /** As LoadConfiguration without clearing, answered with Command 2048. */
    virtual int32_t MergeConfiguration(const std::string& text);
    /** Command 1024 hook, given the message's Data. */
    virtual int32_t OnCreateConfiguration(const std::string& data);
    /** Command 4096 hook. */
    virtual int32_t OnRemoveConfiguration();

    // Event hooks by category.
    virtual void OnModuleUpdate(const std::string& keyAddress);
    /** Calls OnModuleStoreParameters. */
    virtual void OnModuleExit();
    virtual void OnDriverReset() { }
    virtual void OnDriverResync(const int32_t& value) { (void)value; }
    virtual void OnDriverControlPanel() { }
    virtual void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties) { (void)properties; }
    virtual void OnDriverStop() { }
    virtual void OnDriverStart() { }
    virtual void OnDriverPause() { }
    virtual void OnDriverInit(const std::string& driverName) { (void)driverName; }
    virtual void OnDriverInitFail() { }
    virtual void OnDriverCheckIfReady() { }
    virtual void OnMIDIStop() { }
    virtual void OnMIDIStart() { }
    virtual void OnChainBusRearranged() { }
    /** "ProgramBankSave" with the event's text, the bank file's path. */
    virtual void OnProgramBankSave(const std::string& path) { (void)path; }
    /** "ProgramBankLoad" with the event's text, the bank file's path. */
    virtual void OnProgramBankLoad(const std::string& path) { (void)path; }
    virtual void OnProgramBankLoadProgram() { }
    /** "ProgramSave" with the event's text. */
    virtual void Save(const std::string& text) { (void)text; }
    /** "ProgramOpen" with the event's text. */
    virtual void Open(const std::string& text) { (void)text; }
    virtual void OnPlugInScanStart() { }
    virtual void OnPlugInScanPathsStart(const std::vector<std::string>& paths) { (void)paths; }
    /** "PlugInRescanStart": a scan that forgets what it knew and opens every file. */
    virtual void OnPlugInRescanStart() { }
    virtual void OnPlugInFound() { }
    virtual void OnPlugInLoaded() { }
    virtual void OnPlugInPathAdd() { }
    virtual void OnPlugInPathsRemove() { }
    virtual void OnFxEditorAttach(const std::pair<int32_t, void*>& values) { (void)values; }
    virtual void OnFxEditorAttached(const std::pair<int32_t, void*>& values) { (void)values; }
    virtual void OnFxEditorClose() { }
    /** A key over the editor, packed as ZVNEditorKey::Pack does. */
    virtual void OnFxEditorKey(const std::pair<int32_t, void*>& values) { (void)values; }
    virtual void OnFxConfigMessageSent(const std::shared_ptr<IZVNMessage>& message) { (void)message; }
    virtual void OnNtwConnectedToServer() { }
    virtual void OnNtwDisconnected() { }
    virtual void OnNtwClientConnected() { }
    virtual void OnNtwClientDisconnected(const std::string& text) { (void)text; }
    virtual void ShowInfoMessage(const std::string& text) { (void)text; }
    virtual void ShowErrorMessage(const std::string& text) { (void)text; }
    virtual void OnActionMessage(const std::string& text) { (void)text; }
    virtual void OnOpenEAWindow() { }

    /** Sends the configuration's compact text (empty without one) as a
     *  configuration message to `address` with an empty Key Address, through
     *  the broker without a target list. Nothing without a broker. Any thread. */
    void SendConfigMessage(const std::string& connectionId, const std::string& senderId, const std::string& address,
                           int32_t command, const std::shared_ptr<IZVNConfiguration>& configuration);
    /** The same from this module (its connection name and identifier). */
    void SendConfigMessage(const std::string& address, int32_t command,
                           const std::shared_ptr<IZVNConfiguration>& configuration);
    /** Sends an event of `category` and `id` without a value from this
     *  module (its connection name and identifier) to `address`, through the
     *  broker without a target list. Nothing without a broker. Any thread. */
    void SendEvent(const std::string& address, const std::string& category, const std::string& id);
    /** Sends `text` as an "ApplicationEvent" with `eventId` ("InfoMessage",
     *  "ActionMessage" or "ErrorMEssage") to "<dict></dict>" of the GUI
     *  connection; an error text also goes to the standard error stream. Any thread. */
    void PostErrorToGui(const std::string& text, const std::string& eventId = "ErrorMEssage");
    /** Posts a parameter record addressed to this module's own name (the
     *  module of that name on the other side receives it). Any thread. */
    void PostParameter(int32_t index, double value);
    /** PostParameter for a level (a meter value): only the newest counts, so
     *  when the other side does not drain, older levels are dropped rather
     *  than queued, and posting never locks or allocates. Any thread. */
    void PostLevel(int32_t index, double value);
    /** Posts a parameter record to the module named `target`. Any thread. */
    void SendParameter(const std::string& target, int32_t index, double value);

protected:
    /** Adds an event category the module listens to ("GeneralEvent" is added
     *  by RegisterWithController). */
    void AddEventName(const std::string& category);
    /** The setup step of a concrete module: appends " " + connection name to
     *  the identifier, stores the connection name, adds "GeneralEvent",
     *  builds the registration token and registers it with the broker. */
    void RegisterWithController(const std::string& connectionName);
    /** The same after adding `categories` to the events it listens to, in
     *  that order. */
    void RegisterWithController(const std::string& connectionName, std::initializer_list<const char*> categories);
    /** Removes the registration from the broker (once). */
    void UnregisterFromController();

private:
    void Announce();
    /** Calls the hook of the event's category and id with its value. */
    void DispatchEvent(const CZVNEvent& event, const IZVNMessage& message);
    /** Runs a configuration message's command; true when it is to be
     *  announced as "ModuleUpdate". */
    bool ApplyConfigMessage(const CZVNConfigMessage& config);
    /** Load (clearing first) or merge: applies the text, takes the
     *  configuration again and, on the engine side, answers with `command`. */
    int32_t ApplyConfiguration(const std::string& text, bool clearFirst, int32_t command);

    std::shared_ptr<ZVNRegistrationToken> token_;
    std::shared_ptr<CZVNHostController> controller_;
    std::string name_;
    std::string id_;
    std::string connectionName_;
    std::vector<std::string> eventNames_;
    std::shared_ptr<IZVNConfiguration> configuration_;
    bool registered_ = false;
};
