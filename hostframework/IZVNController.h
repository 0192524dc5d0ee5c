#pragma once
#include "IZVNCommunication.h"
#include "ZVNRegistrationToken.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IZVNConfiguration;
class IZVNConnection;
class IZVNModule;
class IZVNNetworkListener;

/** The message broker's operations (see CZVNHostController for the rules).
 *
 *  Threads: sending, posting and queueing from any thread; dispatching and
 *  the registrations serialised by the broker; peers and the network
 *  listener set up on the main thread before other threads send. */
class IZVNController : public IZVNCommunication {
public:
    using TokenPtr = std::shared_ptr<ZVNRegistrationToken>;

    /** Answers 0. */
    virtual int32_t Start() = 0;
    /** Appends a non-empty token; answers 0, 1 for an empty one. */
    virtual int32_t Register(const TokenPtr& token) = 0;
    /** Removes every registration of the module. */
    virtual void Unregister(const IZVNModule* module) = 0;
    /** Removes the registration of the token. */
    virtual void Unregister(const TokenPtr& token) = 0;
    /** The module of the first registration whose module name equals `name`, or null. */
    virtual IZVNModule* FindModule(const std::string& name) const = 0;
    /** The first registration whose module name equals `name`, or empty. */
    virtual TokenPtr FindRegistration(const std::string& name) const = 0;
    /** Asks the first registered module named `name` for a parameter value;
     *  answers its answer, 1 when no module has that name. */
    virtual int32_t GetParameter(const std::string& name, int32_t index, double& value) = 0;
    virtual void AddPeer(IZVNConnection* peer) = 0;
    /** Keeps an object alive as long as the broker. */
    virtual void AddObject(const std::shared_ptr<IZVNUnknown>& object) = 0;
    virtual void SetNetworkListener(const std::shared_ptr<IZVNNetworkListener>& listener) = 0;
    virtual void RemovePeer(const IZVNConnection* peer) = 0;
    /** Delivers a message to the own modules it is addressed to. */
    virtual void Dispatch(const std::shared_ptr<IZVNMessage>& message) = 0;
    /** Delivers a parameter record to its module. */
    virtual void DeliverParameter(const ZVNParameterMessage& record) = 0;
    /** Delivers the queued messages, then the queued parameter records. */
    virtual void ProcessQueues() = 0;
    virtual const std::vector<IZVNConnection*>& GetPeers() const = 0;
    /** Appends a record to the own parameter queue. Any thread. */
    virtual void QueueParameter(const ZVNParameterMessage& record) = 0;
    /** Appends a message to the own message queue. Any thread. */
    virtual void QueueMessage(const std::shared_ptr<IZVNMessage>& message) = 0;

protected:
    IZVNController() = default;
};
