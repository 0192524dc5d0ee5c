#pragma once
#include "CZVNSingleApplication.h"
#include "IZVNConnection.h"

#include <QTimer>

#include <memory>
#include <string>

class CZVNSoloRackMainWnd;

/** The Qt application and the user interface's connection, "GUI
 *  Connection": it owns the broker "GUI Controller", the main window (its
 *  main module) and the 50 ms idle tick that delivers what other threads
 *  queued for the user interface, and it sends the default program to the
 *  engine.
 *
 *  [main thread] everything but Send, which any thread may call: on the main
 *  thread it dispatches at once, from any other thread it queues the message
 *  for the next idle tick. */
class CZVNQtApplicationSoloRack : public CZVNSingleApplication, public IZVNConnection {
    Q_OBJECT
public:
    /** The single-instance key "Pellmoor_APP" and sender id "Main Wnd"; the
     *  idle timer is created, not started. */
    CZVNQtApplicationSoloRack(int& argc, char** argv, int qtVersion);
    /** Stops the tick, releases the main window (which saves its position)
     *  and the broker. */
    ~CZVNQtApplicationSoloRack() override;

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;
    /** "GUI Connection". */
    std::string GetName() const override;
    void Send(const std::shared_ptr<IZVNMessage>& message) override;
    void DeliverParameter(const ZVNParameterMessage& record) override;
    /** Creates the broker, the main window (configured with `configuration`
     *  when it is an application configuration, else with a new cleared
     *  one) and shows it; sets safe mode; starts the 50 ms tick. Answers 0. */
    int32_t Start(const std::string& applicationPath, bool safeMode,
                  std::shared_ptr<IZVNConfiguration> configuration = {}) override;
    void ReleaseMainModule() override { }
    void AttachPeer(IZVNConnection* peer) override;
    std::shared_ptr<CZVNHostController> GetController() const override { return controller_; }
    /** The main window's configuration; empty without a main window. */
    std::shared_ptr<IZVNConfiguration> GetConfiguration() const override;
    /** Enables MIDI inputs and disables MIDI outputs, sends the default
     *  program ("Merge", 2048) unless the current program already hosts the
     *  effect, and routes the cross point to target chain 1. Answers 0. */
    int32_t CreateDefaultProgram() override;

    /** The effect the default program hosts ("kolGren Free" unless set). */
    void SetEffectName(const std::string& name) { pluginDisplayName_ = name; }
    const std::string& GetEffectName() const { return pluginDisplayName_; }
    /** The main window, null before Start. */
    CZVNSoloRackMainWnd* GetMainWindow() const { return mainWindow_.get(); }

public slots:
    /** Delivers the messages and records queued for the user interface. */
    void Idle();

private:
    std::shared_ptr<CZVNHostController> controller_;
    std::shared_ptr<CZVNSoloRackMainWnd> mainWindow_;
    std::string applicationPath_;
    std::string pluginDisplayName_ = "kolGren Free";
    int32_t channelCount_ = 2;
    std::string senderId_;
    QTimer* idleTimer_ = nullptr;
    /** Runs the main thread's window-less timers: hosted plug-ins' editor
     *  idle, their run-loop timers and descriptor polls, the VST 3 wrapper's
     *  main-thread service. Without it an embedded editor never draws. */
    QTimer plugInTimers_;
};
