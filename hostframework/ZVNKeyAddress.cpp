#include "ZVNKeyAddress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const kContentHead = "<dict><key>Program</key><dict><key>Chain Contents</key><dict><key>Content ";
const char* const kContentTail = "</key></dict></dict></dict>";
const char* const kConfigHead = "<dict><key>Program</key><dict><key>Chain Configs</key><dict><key>Config ";
const char* const kConfigTail = "</key></dict></dict></dict>";
const char* const kControlHead =
    "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key><dict><key>Route ";
const char* const kNoteHead =
    "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Note Routes</key><dict><key>Route ";
const char* const kRouteTail = "</key></dict></dict></dict></dict>";
const char* const kEffectMiddle = "</key><dict><key>Effect ";
const char* const kEffectTail = "</key></dict></dict></dict></dict>";

std::string Printed(const char* format, int32_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool MatchOne(const std::string& text, const char* head, const char* tail, int32_t& out)
{
    std::vector<int32_t> numbers;
    if (!MatchNumberedText(text, {head, tail}, numbers))
        return false;
    out = numbers[0];
    return true;
}

} // namespace

bool MatchNumberedText(const std::string& text, const std::vector<std::string>& parts, std::vector<int32_t>& numbers)
{
    size_t pos = 0;
    numbers.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (text.compare(pos, parts[i].size(), parts[i]) != 0)
            return false;
        pos += parts[i].size();
        if (i + 1 == parts.size())
            return pos == text.size();
        const char* start = text.c_str() + pos;
        const char* p = start;
        if (*p == '-')
            ++p;
        if (*p < '0' || *p > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(start, &end, 10);
        if (errno != 0 || v < INT32_MIN || v > INT32_MAX)
            return false;
        numbers.push_back(int32_t(v));
        pos += size_t(end - start);
    }
    return false;
}

std::string MakeChainContentKeyAddress(int32_t content)
{
    return kContentHead + Printed("%03d", content) + kContentTail;
}

std::string MakeChainConfigKeyAddress(int32_t chain)
{
    return kConfigHead + Printed("%03d", chain) + kConfigTail;
}

std::string MakeControlRouteKeyAddress(int32_t route)
{
    return kControlHead + Printed("%d", route) + kRouteTail;
}

std::string MakeNoteRouteKeyAddress(int32_t route)
{
    return kNoteHead + Printed("%d", route) + kRouteTail;
}

std::string MakeChainContentEffectKeyAddress(int32_t content, int32_t effect)
{
    return kContentHead + Printed("%03d", content) + kEffectMiddle + Printed("%02d", effect) + kEffectTail;
}

std::string MakeCrosspointName(int32_t inputs, int32_t outputs)
{
    return "Crosspoint " + std::to_string(inputs) + " x " + std::to_string(outputs);
}

bool ParseChainContentKeyAddress(const std::string& address, int32_t& content)
{
    return MatchOne(address, kContentHead, kContentTail, content);
}

bool ParseChainConfigKeyAddress(const std::string& address, int32_t& chain)
{
    return MatchOne(address, kConfigHead, kConfigTail, chain);
}

bool ParseControlRouteKeyAddress(const std::string& address, int32_t& route)
{
    return MatchOne(address, kControlHead, kRouteTail, route);
}

bool ParseNoteRouteKeyAddress(const std::string& address, int32_t& route)
{
    return MatchOne(address, kNoteHead, kRouteTail, route);
}

bool ParseChainContentEffectKeyAddress(const std::string& address, int32_t& content, int32_t& effect)
{
    std::vector<int32_t> numbers;
    if (!MatchNumberedText(address, {kContentHead, kEffectMiddle, kEffectTail}, numbers))
        return false;
    content = numbers[0];
    effect = numbers[1];
    return true;
}
