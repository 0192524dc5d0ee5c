#pragma once
#include <cstdint>
#include <string>

/** Receives every message that a broker sends without the local flag, for
 *  passing on over the network. Called on the sending thread (any thread). */
class IZVNNetworkListener {
public:
    virtual ~IZVNNetworkListener() = default;

    /** `kind` is Message Type | Command | 1; `text` the message's compact text. */
    virtual void ReceiveMessage(int32_t kind, const std::string& text) = 0;
};
