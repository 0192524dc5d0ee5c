#include "CZVNEvent.h"

#include "CZVNDictionary.h"

CZVNEvent::CZVNEvent(const std::string& connectionId, const std::string& senderId, const std::string& address,
                     const std::string& eventType, const std::string& eventId)
    : CZVNMessage(connectionId, senderId, address), eventType_(eventType), eventId_(eventId)
{
    SetMessageType(kEventType);
    CZVNEvent::DeclareAttributes();
}

CZVNEvent::~CZVNEvent() = default;

void CZVNEvent::Clear()
{
    dataFlag_ = 0;
    SetMessageType(kEventType);
    eventType_.clear();
    eventId_.clear();
}

void CZVNEvent::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("EventType", eventType_);
    dictionary->Add("EventId", eventId_);
}
