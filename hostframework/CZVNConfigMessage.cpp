/*
 * Builds configuration messages. The constructor sets the type and the command, then declares "Key
 * Address" and "Data" on the dictionary that the base constructor made. Both are bound to the
 * members, so serialising reads their current values in place.
 */
#include "CZVNConfigMessage.h"

#include "CZVNDictionary.h"

CZVNConfigMessage::CZVNConfigMessage() : CZVNConfigMessage({}, {}, {}, {}, kLoad, {})
{
}

CZVNConfigMessage::CZVNConfigMessage(const std::string& connectionId, const std::string& senderId,
                                     const std::string& address, const std::string& keyAddress, int32_t command,
                                     const std::string& data)
    : CZVNMessage(connectionId, senderId, address), data_(data), keyAddress_(keyAddress)
{
    SetMessageType(kConfigType);
    SetCommand(command);
    CZVNConfigMessage::DeclareAttributes();
}

CZVNConfigMessage::~CZVNConfigMessage() = default;

void CZVNConfigMessage::Clear()
{
    data_.clear();
    keyAddress_.clear();
    // Clear keeps the declared attributes, which still point at these members, so the message can
    // be refilled and reused.
    SetMessageType(kConfigType);
    SetCommand(kLoad);
}

void CZVNConfigMessage::DeclareAttributes()
{
    // The base keys were declared by the base constructor.
    const auto dictionary = GetDictionary();
    dictionary->Add("Key Address", keyAddress_);
    dictionary->Add("Data", data_);
}
