#pragma once
#include "IZVNUnknown.h"
#include "ZVNParameterMessage.h"

#include <memory>
#include <string>
#include <vector>

class IZVNMessage;

/** What a sender needs of a broker: sending messages and posting parameter
 *  records.
 *
 *  Threads: both operations may be called from any thread. */
class IZVNCommunication : public IZVNUnknown {
public:
    /** Routes a message (see CZVNHostController). Any thread. */
    virtual void SendMessage(const std::shared_ptr<IZVNMessage>& message,
                             const std::vector<std::string>& targets = {}) = 0;
    /** Queues a parameter record here and in every peer broker. Any thread. */
    virtual void PostParameter(const ZVNParameterMessage& record) = 0;

protected:
    IZVNCommunication() = default;
};
