#pragma once
#include "IZVNUnknown.h"
#include "ZVNParameterMessage.h"

#include <cstdint>
#include <memory>
#include <string>

class CZVNHostController;
class IZVNConfiguration;
class IZVNMessage;

/** One side of the application as seen by the other: a named connection that
 *  owns that side's broker and accepts messages from the other side's
 *  broker. There are two, "Engine Connection" and "GUI Connection"; each is
 *  attached to the other as a peer at start-up.
 *
 *  Threads: as marked on each operation: set-up on the main thread, sending
 *  from any thread, configuration on the owner thread. */
class IZVNConnection : public IZVNUnknown {
public:
    /** "Engine Connection" or "GUI Connection". Any thread. */
    virtual std::string GetName() const = 0;
    /** A message from the other side's broker: dispatched at once on the
     *  connection's owner thread, queued in the own broker otherwise. Any thread. */
    virtual void Send(const std::shared_ptr<IZVNMessage>& message) = 0;
    /** Hands a parameter record to the own broker's delivery.
     *  [owner thread, or the thread draining the broker's queues] */
    virtual void DeliverParameter(const ZVNParameterMessage& record) = 0;
    /** Starts the side; answers 0 on success. [main thread] */
    virtual int32_t Start(const std::string& applicationPath, bool safeMode,
                          std::shared_ptr<IZVNConfiguration> configuration = {}) = 0;
    /** Releases the side's main module. [main thread] */
    virtual void ReleaseMainModule() = 0;
    /** Adds the other connection to the own broker's peers. [main thread, before other threads send] */
    virtual void AttachPeer(IZVNConnection* peer) = 0;
    /** The own broker. Any thread. */
    virtual std::shared_ptr<CZVNHostController> GetController() const = 0;
    /** The main module's configuration (the root of key addresses), empty
     *  without a main module. [owner thread] */
    virtual std::shared_ptr<IZVNConfiguration> GetConfiguration() const = 0;
    /** The GUI side creates the default program here; answers 0. [main thread] */
    virtual int32_t CreateDefaultProgram() = 0;

protected:
    IZVNConnection() = default;
};
