#pragma once
#include "CZVNMessage.h"

#include <cstdint>
#include <string>

/** An event (Message Type 0x10000): a category ("EventType") and an id
 *  ("EventId") of the fixed vocabulary, declared after the base keys.
 *
 *  Threads: as every message (IZVNMessage.h): built by one thread, only read
 *  once handed to a broker. */
class CZVNEvent : public CZVNMessage {
public:
    CZVNEvent(const std::string& connectionId, const std::string& senderId, const std::string& address,
              const std::string& eventType, const std::string& eventId);
    ~CZVNEvent() override;

    /** Data flag 0, Message Type 0x10000, EventType and EventId emptied. */
    void Clear() override;
    void DeclareAttributes() override;

    const std::string& GetEventType() const { return eventType_; }
    void SetEventType(const std::string& type) { eventType_ = type; }
    const std::string& GetEventId() const { return eventId_; }
    void SetEventId(const std::string& id) { eventId_ = id; }
    /** 1 when a data event's value is not serialised. */
    int32_t GetDataFlag() const { return dataFlag_; }

protected:
    void SetDataFlag(int32_t flag) { dataFlag_ = flag; }

private:
    int32_t dataFlag_ = 0;
    std::string eventType_;
    std::string eventId_;
};
