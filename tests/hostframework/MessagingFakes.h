/*
 * Test doubles for the host's two-sided messaging: a GUI connection that owns a host controller, a
 * module that logs everything reaching it, a root module for the engine side, a logging network
 * listener, and TwoSides, which wires a real CZVNApplicationConnection to the fake GUI connection.
 * A message sent to the GUI connection goes through its controller, either at once or, from a
 * foreign thread, into a queue that Idle drains. Modules register with a controller under a
 * connection name when built and unregister when destroyed. Tests build their modules on the two
 * controllers that TwoSides exposes.
 */
#pragma once
// Stand-ins for the GUI side, the engine's root module and a module that
// records what reaches it.
#include "CZVNApplicationCfg.h"
#include "CZVNApplicationConnection.h"
#include "CZVNConfigMessage.h"
#include "CZVNDataEvent.h"
#include "CZVNHostController.h"
#include "CZVNModule.h"
#include "IZVNConnection.h"
#include "IZVNNetworkListener.h"
#include "ZVNEventVocabulary.h"

#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kgtest {

/** The GUI side: "GUI Connection" with its broker "GUI Controller"; the
 *  constructing thread is its owner thread. */
class FakeGuiConnection : public IZVNConnection {
public:
    // Send compares the calling thread with this id, so whichever thread builds the fake counts as
    // the GUI thread.
    FakeGuiConnection() : ownerThread_(std::this_thread::get_id())
    {
        // The controller gets this connection as its owner and kGuiController as its broker name;
        // being shared, it can be kept alive past this object by anyone holding GetController's
        // result.
        controller_ = std::make_shared<CZVNHostController>(this, zvnevent::kGuiController);
    }
    // The controller is shared with modules and can outlive this connection, so its back pointer
    // is cleared here.
    ~FakeGuiConnection() override { controller_->SetOwner(nullptr); }

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override
    {
        // Only IID_IZVNConnection is answered, through AnswerQuery.
        return AnswerQuery(iid, IID_IZVNConnection, out);
    }
    std::string GetName() const override { return zvnevent::kGuiConnection; }
    void Send(const std::shared_ptr<IZVNMessage>& message) override
    {
        // On the owner thread the message is dispatched synchronously; from any other thread it is
        // queued and reaches modules only at the next Idle, which
        // ErrorFromAnEngineThreadWaitsForTheGuiTick relies on.
        if (std::this_thread::get_id() == ownerThread_)
            controller_->Dispatch(message);
        else
            controller_->QueueMessage(message);
    }
    void DeliverParameter(const ZVNParameterMessage& record) override { controller_->DeliverParameter(record); }
    int32_t Start(const std::string&, bool, std::shared_ptr<IZVNConfiguration> configuration) override
    {
        // The name and flag are ignored; a null configuration is replaced by a fresh
        // CZVNApplicationCfg, so GetConfiguration is not null once Start has run.
        configuration_ = configuration ? configuration : std::make_shared<CZVNApplicationCfg>();
        return 0;
    }
    void ReleaseMainModule() override { }
    // Only the controller records the peer; the connection keeps no pointer of its own.
    void AttachPeer(IZVNConnection* peer) override { controller_->AddPeer(peer); }
    std::shared_ptr<CZVNHostController> GetController() const override { return controller_; }
    std::shared_ptr<IZVNConfiguration> GetConfiguration() const override { return configuration_; }
    int32_t CreateDefaultProgram() override { return 0; }
    /** The 50 ms idle tick. */
    void Idle() { controller_->ProcessQueues(); }

private:
    std::shared_ptr<CZVNHostController> controller_;
    std::shared_ptr<IZVNConfiguration> configuration_;
    std::thread::id ownerThread_;
};

/** A module that records every message, parameter record and hook call. */
class RecordingModule : public CZVNModule {
public:
    RecordingModule(std::shared_ptr<CZVNHostController> controller, const std::string& name,
                    const std::string& connection)
        : CZVNModule(std::move(controller), name)
    {
        // Registers at once under the given connection name, so the module receives messages from
        // the moment it exists; the destructor undoes this.
        RegisterWithController(connection);
    }
    ~RecordingModule() override { UnregisterFromController(); }

    void ProcessMessage(const std::shared_ptr<IZVNMessage>& message) override
    {
        // Each message is logged first; with passOn set, the base class then routes it to the hook
        // overrides below, which log in their turn.
        messages.push_back(message);
        if (passOn)
            CZVNModule::ProcessMessage(message);
    }
    int32_t SetParameter(const std::string& connection, int32_t index, double value) override
    {
        // Logs the call and reports 0 without storing the value anywhere.
        parameters.emplace_back(connection, index, value);
        return 0;
    }
    int32_t GetParameter(int32_t index, double& value) override
    {
        // Returns index * 10, e.g. 10.0 for index 1, so a test can tell which index was read.
        value = index * 10.0;
        return 0;
    }
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override
    {
        // Counts the call, then lets the base store the configuration so GetConfiguration still
        // works.
        ++setConfigurationCalls;
        CZVNModule::SetConfiguration(std::move(configuration));
    }
    int32_t OnCreateConfiguration(const std::string& data) override
    {
        created.push_back(data);
        // The hooks that return a code here all return 3, the same value the base returns from
        // GetParameter and SetParameter in AnswersTheModuleInterface.
        return 3;
    }
    int32_t OnRemoveConfiguration() override
    {
        ++removed;
        return 3;
    }
    int32_t Start() override
    {
        ++started;
        return 3;
    }
    void OnModuleUpdate(const std::string& keyAddress) override { updates.push_back(keyAddress); }
    int32_t OnModuleStoreParameters() override
    {
        ++stored;
        return 3;
    }
    void OnDriverResync(const int32_t& value) override { resyncs.push_back(value); }
    void OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties) override
    {
        properties_ = properties;
    }
    void OnDriverInit(const std::string& name) override { hooks.push_back("DriverInit:" + name); }
    void OnDriverStop() override { hooks.push_back("DriverStop"); }
    void OnMIDIStart() override { hooks.push_back("MIDIStart"); }
    void Open(const std::string& text) override { hooks.push_back("Open:" + text); }
    void OnPlugInScanPathsStart(const std::vector<std::string>& paths) override
    {
        hooks.push_back("ScanPaths:" + std::to_string(paths.size()));
    }
    void OnFxEditorAttached(const std::pair<int32_t, void*>& values) override
    {
        hooks.push_back("FxEditorAttached:" + std::to_string(values.first));
    }
    void OnFxConfigMessageSent(const std::shared_ptr<IZVNMessage>& message) override
    {
        // A null message is logged as none, so the hook never dereferences it.
        hooks.push_back("FxConfigMessageSent:" + (message ? message->GetAddress() : std::string("none")));
    }
    void OnOpenEAWindow() override { hooks.push_back("OpenEAWindow"); }
    void ShowInfoMessage(const std::string& text) override { infos.push_back(text); }
    void ShowErrorMessage(const std::string& text) override { errors.push_back(text); }

    using CZVNModule::AddEventName;

    // Logs in arrival order, for tests to compare against.
    std::vector<std::shared_ptr<IZVNMessage>> messages;
    std::vector<std::tuple<std::string, int32_t, double>> parameters;
    std::vector<std::string> created;
    std::vector<std::string> updates;
    std::vector<std::string> hooks;
    std::vector<std::string> infos;
    std::vector<std::string> errors;
    std::vector<int32_t> resyncs;
    // Holds the very pointer the event carried, so tests can compare identity.
    std::shared_ptr<CZVNAudioPropertiesCfg> properties_;
    /** False: only records messages, handles none. */
    bool passOn = true;
    int setConfigurationCalls = 0;
    int removed = 0;
    int started = 0;
    int stored = 0;
};

/** The engine's root module: keeps the application path and the safe-mode flag. */
class FakeRootModule : public CZVNModule {
public:
    FakeRootModule(std::shared_ptr<CZVNHostController> controller, const std::string& name, std::string path,
                   bool safeMode)
        : CZVNModule(std::move(controller), name), applicationPath(std::move(path)), safe(safeMode)
    {
        // Registers under kEngineConnection whatever name it is given; the path and safe-mode flag
        // are only stored.
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~FakeRootModule() override { UnregisterFromController(); }

    std::string applicationPath;
    bool safe;
};

/** A network listener that keeps what it was given. */
class RecordingListener : public IZVNNetworkListener {
public:
    // Logs kind and text as a pair, in arrival order.
    void ReceiveMessage(int32_t kind, const std::string& text) override { received.emplace_back(kind, text); }
    std::vector<std::pair<int32_t, std::string>> received;
};

/** Both sides started and attached to each other, as the start function does. */
struct TwoSides {
    std::shared_ptr<CZVNApplicationConnection> engine;
    std::shared_ptr<FakeGuiConnection> gui;

    TwoSides()
    {
        // The factory is how the engine connection creates its root module; here it yields a
        // FakeRootModule with the controller, name, path and flag the connection passes in.
        engine = std::make_shared<CZVNApplicationConnection>(
            [](const std::shared_ptr<CZVNHostController>& c, const std::string& name, const std::string& path,
               bool safeMode) { return std::make_shared<FakeRootModule>(c, name, path, safeMode); });
        gui = std::make_shared<FakeGuiConnection>();
        // Started with null, so the fake builds its own default configuration.
        gui->Start("", false, nullptr);
        // Each side is attached to the other before the engine starts, so the engine's peer is in
        // place when its Start runs.
        gui->AttachPeer(engine.get());
        engine->AttachPeer(gui.get());
        engine->Start("/opt/tonehost/tonehost", false);
    }
    std::shared_ptr<CZVNHostController> Engine() const { return engine->GetController(); }
    std::shared_ptr<CZVNHostController> Gui() const { return gui->GetController(); }
};

} // namespace kgtest
