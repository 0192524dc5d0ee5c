#pragma once
#include <cstdint>
#include <string>

/** Receives every message that a broker sends without the local flag, for
 *  passing on over the network.
 *
 *  Threads: called on the sending thread (any thread, several at once): an
 *  implementation guards its own state. */
class IZVNNetworkListener {
public:
    virtual ~IZVNNetworkListener() = default;

    /** `kind` is Message Type | Command | 1; `text` the message's compact text. */
    virtual void ReceiveMessage(int32_t kind, const std::string& text) = 0;
};
