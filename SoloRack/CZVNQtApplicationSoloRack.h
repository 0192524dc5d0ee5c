#pragma once
#include "CZVNSingleApplication.h"
#include "CZVNSoloRackMainWnd.h"
#include "ZVNBrokerConnection.h"

#include <QTimer>

#include <memory>
#include <string>

/** The Qt application and the user interface's connection, "GUI
 *  Connection": it owns the broker "GUI Controller", the main window (its
 *  main module) and the 50 ms idle tick that delivers what other threads
 *  queued for the user interface, and it sends the default program to the
 *  engine.
 *
 *  [main thread] everything but Send, which any thread may call: on the
 *  thread that created the application (the main thread) it dispatches at
 *  once, so widgets are only touched there; from any other thread it queues
 *  the message for the next idle tick. */
class CZVNQtApplicationSoloRack : public CZVNSingleApplication, public ZVNBrokerConnection<CZVNSoloRackMainWnd> {
    Q_OBJECT
public:
    /** The single-instance key "Pellmoor_APP" and sender id "Main Wnd"; the
     *  idle timer is created, not started. */
    CZVNQtApplicationSoloRack(int& argc, char** argv, int qtVersion);
    /** Stops the tick, releases the main window (which saves its position)
     *  and the broker. */
    ~CZVNQtApplicationSoloRack() override;

    /** Creates the broker, the main window (configured with `configuration`
     *  when it is an application configuration, else with a new cleared
     *  one) and shows it; sets safe mode; starts the 50 ms tick. Answers 0. */
    int32_t Start(const std::string& applicationPath, bool safeMode,
                  std::shared_ptr<IZVNConfiguration> configuration = {}) override;
    void ReleaseMainModule() override { }
    /** Enables MIDI inputs and disables MIDI outputs, sends the default
     *  program ("Merge", 2048) unless the current program already hosts the
     *  effect, and routes the cross point to target chain 1. Answers 0. */
    int32_t CreateDefaultProgram() override;

    /** The effect the default program hosts ("kolGren Free" unless set). */
    void SetEffectName(const std::string& name) { pluginDisplayName_ = name; }
    const std::string& GetEffectName() const { return pluginDisplayName_; }
    /** The main window, null before Start. */
    CZVNSoloRackMainWnd* GetMainWindow() const { return mainModule_.get(); }

public slots:
    /** Delivers the messages and records queued for the user interface. */
    void Idle();

private:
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
