/*
 * Builds the plain message: both constructors set the texts and declare the five dictionary keys,
 * Clear returns texts and numbers to those starting values, and queryInterface answers for
 * IID_IZVNMessage.
 */
#include "CZVNMessage.h"

#include "CZVNDictionary.h"

CZVNMessage::CZVNMessage() : CZVNMessage(std::string(), std::string(), std::string())
{
}

CZVNMessage::CZVNMessage(const std::string& connectionId, const std::string& senderId, const std::string& address)
    : connectionId_(connectionId), senderId_(senderId), address_(address)
{
    // Qualified, so this class's own keys are declared rather than an override's.
    CZVNMessage::DeclareAttributes();
}

CZVNMessage::~CZVNMessage() = default;

void CZVNMessage::Clear()
{
    connectionId_.clear();
    senderId_.clear();
    address_.clear();
    command_ = 256;
    messageType_ = kPlainType;
    local_ = 0;
}

void CZVNMessage::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Message Type", messageType_);
    dictionary->Add("Address", address_);
    dictionary->Add("Command", command_);
    dictionary->Add("Sender ID", senderId_);
    dictionary->Add("Connection ID", connectionId_);
}

int32_t CZVNMessage::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNMessage, out);
}
