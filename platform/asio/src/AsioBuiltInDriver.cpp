/*
 * Copies the driver's stored error text into the host's fixed-size buffer, cutting it to fit and
 * ending it with a terminator.
 */
#include "asio/AsioBuiltInDriver.h"

#include <algorithm>
#include <cstring>

void AsioBuiltInDriver::getErrorMessage(char* message)
{
    CopyText(message, 124, error_);
}

void AsioBuiltInDriver::CopyText(char* target, size_t size, const std::string& text)
{
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}
