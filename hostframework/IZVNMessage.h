#pragma once
#include "CZVNSerializableClass.h"
#include "IZVNUnknown.h"

#include <cstdint>
#include <string>

/** A message between modules: a serialisable object, so it can also travel
 *  as a compact property-list text. Message Type tells the kinds apart
 *  (0 plain, 0x4000 configuration, 0x10000 event).
 *
 *  Threads: a message is built by one thread and, once handed to a broker,
 *  only read (by any thread that dispatches it). */
class IZVNMessage : public CZVNSerializableClass, public IZVNUnknown {
public:
    /** "Message Type" of a plain message. */
    static constexpr int32_t kPlainType = 0;
    /** "Message Type" of a configuration message. */
    static constexpr int32_t kConfigType = 0x4000;
    /** "Message Type" of an event. */
    static constexpr int32_t kEventType = 0x10000;

    /** The connection name of the side that sent the message. */
    virtual const std::string& GetConnectionID() const = 0;
    virtual void SetConnectionID(const std::string& id) = 0;
    /** The identifier of the sending module. */
    virtual const std::string& GetSenderID() const = 0;
    /** The local flag (not serialised): when set, the message is dispatched
     *  on its own side too and never passed to the network listener. */
    virtual uint8_t GetLocal() const = 0;
    virtual void SetLocal(uint8_t local) = 0;
    virtual void SetSenderID(const std::string& id) = 0;
    /** A module name, "Broadcast" or a key address. */
    virtual const std::string& GetAddress() const = 0;
    virtual void SetAddress(const std::string& address) = 0;
    /** "Command", 256 by default. */
    virtual int32_t GetCommand() const = 0;
    virtual void SetCommand(int32_t command) = 0;
    /** "Message Type". */
    virtual int32_t GetMessageType() const = 0;

protected:
    IZVNMessage() = default;
};
