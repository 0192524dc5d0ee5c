#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

/** A failure of the command-line host: loading, opening or driving a
 *  plug-in library. The message is meant for the user as it is; `Code` is
 *  the library's result code when the library answered one, else 0. */
class PlugInHostError : public std::runtime_error {
public:
    explicit PlugInHostError(const std::string& message, int32_t code = 0) : std::runtime_error(message), code(code) { }

    /** The library's result code, or 0. */
    int32_t Code() const noexcept { return code; }

private:
    int32_t code;
};
