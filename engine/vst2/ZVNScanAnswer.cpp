/*
 * Encodes and decodes the scanner's framed answers and NUL-ended requests on byte buffers that may
 * hold only part of a message. Take and TakeRequest consume only from the front of the buffer, so
 * a caller appends whatever it reads and calls them until they return false.
 */
#include "ZVNScanAnswer.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

using Kind = ZVNScanAnswer::Kind;

// Maps each kind to its word in the layout; both Frame and Take search this table, so the words
// must stay unique.
constexpr std::array<std::pair<Kind, const char*>, 4> kKindWords{{
    {Kind::Exited, "exit"},
    {Kind::Signaled, "signal"},
    {Kind::TimedOut, "timeout"},
    {Kind::Failed, "error"},
}};

/** Answers larger than this are not answers (a list of a few items). */
constexpr unsigned long long kMaxTextLength = 64ull << 20;

/** Reads a whole non-negative decimal number; false when `text` is not one. */
bool ReadNumber(const std::string& text, unsigned long long& value)
{
    // Allowing at most 18 digits keeps the value below 10^18, so strtoull cannot overflow.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

} // namespace

std::string ZVNScanAnswer::Frame() const
{
    const char* word = "error";
    for (const auto& [k, w] : kKindWords)
        if (k == kind)
            word = w;
    // A negative value is written as 0 because ReadNumber accepts only digits; for example, Exited
    // with value 2 and text "ab" becomes "exit 2 2\nab".
    return std::string(word) + " " + std::to_string(value < 0 ? 0 : value) + " " + std::to_string(text.size()) +
           "\n" + text;
}

bool ZVNScanAnswer::Take(std::string& buffer, ZVNScanAnswer& answer, bool& malformed)
{
    malformed = false;
    const size_t end = buffer.find('\n');
    if (end == std::string::npos) {
        // More than 64 bytes with no newline cannot be a header, so the front is marked malformed
        // instead of being waited on forever.
        malformed = buffer.size() > 64;
        return false;
    }
    const std::string header = buffer.substr(0, end);
    const size_t first = header.find(' ');
    const size_t second = first == std::string::npos ? first : header.find(' ', first + 1);
    unsigned long long value = 0;
    unsigned long long length = 0;
    bool known = false;
    Kind kind = Kind::Failed;
    if (second != std::string::npos) {
        const std::string word = header.substr(0, first);
        for (const auto& [k, w] : kKindWords)
            if (word == w) {
                kind = k;
                known = true;
            }
    }
    // known is set only when second was found, and || stops early, so the substr calls never see
    // npos; a value above 0x7FFFFFFF or a text over 64 MiB is rejected.
    if (!known || !ReadNumber(header.substr(first + 1, second - first - 1), value) ||
        !ReadNumber(header.substr(second + 1), length) || value > 0x7FFFFFFF || length > kMaxTextLength) {
        malformed = true;
        return false;
    }
    // The whole text must be buffered before anything is taken; until then the buffer stays
    // untouched.
    if (buffer.size() - end - 1 < length)
        return false;
    answer.kind = kind;
    answer.value = int(value);
    answer.text = buffer.substr(end + 1, length);
    buffer.erase(0, end + 1 + length);
    return true;
}

std::string ZVNScanAnswer::Request(const std::string& path, long long timeoutMs)
{
    std::string request = std::to_string(timeoutMs < 0 ? 0 : timeoutMs) + " " + path;
    request += '\0';
    return request;
}

bool ZVNScanAnswer::TakeRequest(std::string& buffer, std::string& path, long long& timeoutMs, bool& malformed)
{
    malformed = false;
    const size_t end = buffer.find('\0');
    if (end == std::string::npos)
        return false;
    const std::string request = buffer.substr(0, end);
    // Unlike Take, a malformed request is still removed from the buffer, so the caller can answer
    // it and go on to the next one.
    buffer.erase(0, end + 1);
    const size_t space = request.find(' ');
    unsigned long long value = 0;
    if (space == std::string::npos || space + 1 == request.size() || !ReadNumber(request.substr(0, space), value)) {
        malformed = true;
        return false;
    }
    timeoutMs = (long long)value;
    path = request.substr(space + 1);
    return true;
}
