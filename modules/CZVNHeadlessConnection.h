#pragma once
#include "CZVNHeadlessWindow.h"
#include "ZVNBrokerConnection.h"

#include <memory>
#include <string>

/** The user-interface side without a window, "GUI Connection": owns the
 *  broker "GUI Controller" and a CZVNHeadlessWindow as its main module. Its
 *  owner ticks the broker (Tick) as the application's 50 ms idle timer does.
 *  Messages from the engine are dispatched at once on the constructing
 *  thread and queued for the next Tick from any other thread, so no
 *  user-interface module ever runs on the audio thread. [main thread, except
 *  Send and DeliverParameter as noted in IZVNConnection] */
class CZVNHeadlessConnection : public ZVNBrokerConnection<CZVNHeadlessWindow> {
public:
    CZVNHeadlessConnection(CZVNHeadlessWindow::MessageSink sink, std::string effectName);

    /** Creates the broker and the main module with an empty application
     *  configuration; answers 0. */
    int32_t Start(const std::string& applicationPath, bool safeMode,
                  std::shared_ptr<IZVNConfiguration> configuration = {}) override;
    void ReleaseMainModule() override { }
    /** ::CreateDefaultProgram with the effect name given at construction. */
    int32_t CreateDefaultProgram() override;

    /** Delivers what other threads queued for the user interface. */
    void Tick();

private:
    CZVNHeadlessWindow::MessageSink sink_;
    std::string effectName_;
};
