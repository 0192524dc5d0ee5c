#pragma once
#include "CZVNMessage.h"

#include <cstdint>
#include <string>

/** A configuration message (Message Type 0x4000): carries the compact text
 *  of a configuration subtree ("Data") and a "Key Address", declared after
 *  the base keys in that order. Commands: 256 load (the target is cleared
 *  first), 512 ask for the configuration, 1024 create, 2048 merge, 4096 apply
 *  without announcing, 8192 reset to defaults.
 *
 *  Threads: as every message (IZVNMessage.h): built by one thread, only read
 *  once handed to a broker. */
class CZVNConfigMessage : public CZVNMessage {
public:
    static constexpr int32_t kLoad = 256;
    static constexpr int32_t kQuery = 512;
    static constexpr int32_t kCreate = 1024;
    static constexpr int32_t kMerge = 2048;
    static constexpr int32_t kSilent = 4096;
    static constexpr int32_t kReset = 8192;

    /** Empty texts, Command 256 (filled later, e.g. from its own text). */
    CZVNConfigMessage();
    CZVNConfigMessage(const std::string& connectionId, const std::string& senderId, const std::string& address,
                      const std::string& keyAddress, int32_t command, const std::string& data);
    ~CZVNConfigMessage() override;

    /** Empties Data and Key Address; Message Type 0x4000, Command 256. */
    void Clear() override;
    void DeclareAttributes() override;

    const std::string& GetData() const { return data_; }
    void SetData(const std::string& data) { data_ = data; }
    const std::string& GetKeyAddress() const { return keyAddress_; }
    void SetKeyAddress(const std::string& keyAddress) { keyAddress_ = keyAddress; }

private:
    std::string data_;
    std::string keyAddress_;
};
