#pragma once
#include "asio/IAsioDriver.h"

#include <cstddef>
#include <string>

/** What the built-in drivers ("Null" and "JACK") have in common: they are
 *  version 1, their error message is the reason of their last failure, and
 *  they write names into the host's fixed-size records cut to fit. */
class AsioBuiltInDriver : public IAsioDriver {
public:
    int32_t getDriverVersion() override { return 1; }
    void getErrorMessage(char* message) override;

protected:
    /** Copies `text` into `target` of `size` bytes: cut to size - 1 bytes and
     *  always terminated. */
    static void CopyText(char* target, size_t size, const std::string& text);

    /** Why the last call failed; what getErrorMessage writes. */
    std::string error_;
};
