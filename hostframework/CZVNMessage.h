#pragma once
#include "IZVNMessage.h"

#include <cstdint>
#include <string>

/** A plain message (Message Type 0), and the base of configuration messages
 *  and events. Keys in declaration order: "Message Type", "Address",
 *  "Command", "Sender ID", "Connection ID".
 *
 *  Threads: as every message (IZVNMessage.h): built by one thread, only read
 *  once handed to a broker. */
class CZVNMessage : public IZVNMessage {
public:
    /** Three empty texts, Command 256, Message Type 0, local flag 0. */
    CZVNMessage();
    /** Copies the texts; Command 256, Message Type 0, local flag 0. */
    CZVNMessage(const std::string& connectionId, const std::string& senderId, const std::string& address);
    CZVNMessage(const CZVNMessage&) = delete;
    CZVNMessage& operator=(const CZVNMessage&) = delete;
    ~CZVNMessage() override;

    /** Empties the three texts; Command 256, Message Type 0, local flag 0. */
    void Clear() override;
    void DeclareAttributes() override;
    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;

    const std::string& GetConnectionID() const override { return connectionId_; }
    void SetConnectionID(const std::string& id) override { connectionId_ = id; }
    const std::string& GetSenderID() const override { return senderId_; }
    uint8_t GetLocal() const override { return local_; }
    void SetLocal(uint8_t local) override { local_ = local; }
    void SetSenderID(const std::string& id) override { senderId_ = id; }
    const std::string& GetAddress() const override { return address_; }
    void SetAddress(const std::string& address) override { address_ = address; }
    int32_t GetCommand() const override { return command_; }
    void SetCommand(int32_t command) override { command_ = command; }
    int32_t GetMessageType() const override { return messageType_; }

protected:
    /** Sets "Message Type" (the kinds' constructors and Clear). */
    void SetMessageType(int32_t type) { messageType_ = type; }

private:
    std::string connectionId_;
    std::string senderId_;
    uint8_t local_ = 0;
    std::string address_;
    int32_t command_ = 256;
    int32_t messageType_ = kPlainType;
};
