#include "PlistFormat.h"

#include "CZVNPlistError.h"
#include "platform/Utf16Codec.h"
#include "platform/XmlNesting.h"

#include <boost/lexical_cast.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace zvnplist {
namespace {

// Brings "%g" output to the stored form: exponent with a sign and at least
// three digits, as the files have always carried them.
std::string WidenExponent(std::string text)
{
    const auto e = text.find_first_of("eE");
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    std::string rest = text.substr(e + 1);
    char sign = '+';
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        sign = rest[0];
        rest.erase(0, 1);
    }
    while (rest.size() < 3)
        rest.insert(rest.begin(), '0');
    return mantissa + "e" + sign + rest;
}

std::string FormatGeneral(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return WidenExponent(buffer);
}

bool HoldsInfinity(const std::string& text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper.find("INF") != std::string::npos;
}

// Reads a number of type T; a text that is none throws, saying it is `notA`.
// A real whose text holds "INF" (any case) is infinite, negative after a
// leading minus.
template <class T>
T ParseNumber(const std::string& text, const char* notA)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (HoldsInfinity(text))
            return (!text.empty() && text[0] == '-') ? -std::numeric_limits<T>::infinity()
                                                     : std::numeric_limits<T>::infinity();
    }
    try {
        return boost::lexical_cast<T>(text);
    } catch (const boost::bad_lexical_cast&) {
        throw CZVNPlistError(std::string(notA) + ": \"" + text + "\"");
    }
}

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string FormatInteger(int32_t value)
{
    return std::to_string(value);
}

std::string FormatReal(double value)
{
    return FormatGeneral(value, 17);
}

std::string FormatReal(float value)
{
    return FormatGeneral(double(value), 9);
}

int32_t ParseInteger(const std::string& text)
{
    return ParseNumber<int32_t>(text, "not an integer");
}

double ParseDouble(const std::string& text)
{
    return ParseNumber<double>(text, "not a real number");
}

float ParseFloat(const std::string& text)
{
    return ParseNumber<float>(text, "not a real number");
}

std::string EncodeBase64(const std::vector<char>& bytes)
{
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (left == 2)
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += left == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<char> DecodeBase64(const std::string& text)
{
    std::vector<char> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '=')
            break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        const int v = Base64Value(c);
        if (v < 0)
            throw CZVNPlistError("not Base64 data: unexpected character");
        group = (group << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(char((group >> 16) & 0xFF));
            out.push_back(char((group >> 8) & 0xFF));
            out.push_back(char(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    if (count == 1)
        throw CZVNPlistError("not Base64 data: truncated group");
    if (count == 2) {
        out.push_back(char((group >> 4) & 0xFF));
    } else if (count == 3) {
        out.push_back(char((group >> 10) & 0xFF));
        out.push_back(char((group >> 2) & 0xFF));
    }
    return out;
}

void CheckNesting(const std::string& text, int limit)
{
    if (!kg::platform::XmlNestsWithin(text, limit))
        throw CZVNPlistError("elements nested more than " + std::to_string(limit) + " levels deep");
}

const TiXmlElement* NextElement(const TiXmlElement& element)
{
    return element.NextSiblingElement();
}

std::string ElementText(const TiXmlElement& element)
{
    const char* text = element.GetText();
    return text ? std::string(text) : std::string();
}

TiXmlElement* AppendElement(TiXmlElement& parent, const char* name)
{
    auto* node = parent.LinkEndChild(new TiXmlElement(name));
    return node->ToElement();
}

TiXmlElement* AppendElement(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement* element = AppendElement(parent, name);
    element->LinkEndChild(new TiXmlText(text));
    return element;
}

bool IsUtf8(const std::string& text)
{
    std::u16string ignored;
    return kg::platform::Utf8ToUtf16(text, ignored);
}

TiXmlElement* AppendText(TiXmlElement& parent, const std::string& text)
{
    if (IsUtf8(text))
        return AppendElement(parent, "string", text);
    return AppendElement(parent, "data", EncodeBase64(std::vector<char>(text.begin(), text.end())));
}

bool TextOf(const TiXmlElement& element, std::string& text)
{
    if (element.ValueStr() == "string") {
        text = ElementText(element);
        return true;
    }
    if (element.ValueStr() == "data") {
        const std::vector<char> bytes = DecodeBase64(ElementText(element));
        text.assign(bytes.begin(), bytes.end());
        return true;
    }
    return false;
}

} // namespace zvnplist
