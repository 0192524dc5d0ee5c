#include "CPluginControl_Continuous.h"

#include "CDAEError.h"
#include "ControlValueMapping.h"
#include "LibraryErrorCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

CPluginControl_Continuous::CPluginControl_Continuous(uint32_t id, const char* name, double minimum, double maximum,
                                                     double defaultValue, bool automatable,
                                                     const ControlUnitPrefix* prefixFirst,
                                                     const ControlUnitPrefix* prefixLast)
    : id(id), name(name ? name : ""), minimum(minimum), maximum(maximum), defaultValue(defaultValue),
      automatable(automatable), prefixBegin(prefixFirst),
      prefixEnd(prefixFirst && prefixLast ? prefixLast + 1 : prefixFirst)
{
}

int32_t CPluginControl_Continuous::DefaultControlValue() const
{
    return DoubleToControlValue(defaultValue);
}

void CPluginControl_Continuous::SetDefaultControlValue(int32_t v)
{
    defaultValue = ControlValueToDouble(v);
}

void CPluginControl_Continuous::SetRange(double newMinimum, double newMaximum) noexcept
{
    minimum = newMinimum;
    maximum = newMaximum;
}

void CPluginControl_Continuous::SetDisplayDigits(int32_t digits) noexcept
{
    displayDigits = std::clamp(digits, 0, 15);
}

void CPluginControl_Continuous::CopyName(char* dst, int32_t maxLength) const
{
    CopyNameAlternative(dst, maxLength, name.c_str());
}

namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

int32_t CPluginControl_Continuous::TextToControlValue(const char* text) const
{
    std::istringstream in(text ? text : "");
    double number = 0.0;
    if (!(in >> number))
        throw CDAEError(LibraryError::kOther);
    std::string word;
    if (!(in >> word))
        word = units;
    std::string extra;
    if (in >> extra)
        throw CDAEError(LibraryError::kOther);
    if (!units.empty() && EndsWith(word, units))
        word.erase(word.size() - units.size());
    if (prefixBegin == prefixEnd) {
        if (!word.empty())
            throw CDAEError(LibraryError::kOther);
    } else {
        const ControlUnitPrefix* match = nullptr;
        for (const ControlUnitPrefix* p = prefixBegin; p != prefixEnd; ++p)
            if (word == (p->suffix ? p->suffix : "")) {
                match = p;
                break;
            }
        if (!match)
            throw CDAEError(LibraryError::kOther);
        number *= match->multiplier;
    }
    return DoubleToControlValue(number);
}

bool CPluginControl_Continuous::AcceptsKey(int32_t key) const
{
    if ((key >= '0' && key <= '9') || key == '.' || key == '-' || key == '+' || key == 28 || key == 29 || key == 8)
        return true;
    if (key > 0 && key < 256) {
        const char c = char(key);
        if (units.find(c) != std::string::npos)
            return true;
        for (const ControlUnitPrefix* p = prefixBegin; p != prefixEnd; ++p)
            if (p->suffix && std::strchr(p->suffix, c))
                return true;
    }
    return false;
}

void CPluginControl_Continuous::ControlValueToText(char* dst, int32_t maxLength, int32_t v) const
{
    if (!dst || maxLength < 0)
        return;
    double x = ControlValueToDouble(v);
    double multiplier = 1.0;
    std::string suffix;
    if (x != 0.0 && prefixBegin != prefixEnd) {
        const ControlUnitPrefix* chosen = prefixBegin;
        for (const ControlUnitPrefix* p = prefixBegin; p != prefixEnd && p->multiplier < std::fabs(x); ++p)
            chosen = p;
        multiplier = chosen->multiplier;
        suffix = chosen->suffix ? chosen->suffix : "";
    }
    if (x < 0.0 && std::fabs(x) < std::pow(10.0, -displayDigits))
        x = 0.0;
    const size_t room = size_t(maxLength);
    char number[512];
    int decimals = displayDigits;
    std::snprintf(number, sizeof number, "%.*f", decimals, x / multiplier);
    while (std::strlen(number) + suffix.size() > room && decimals > 0) {
        --decimals;
        std::snprintf(number, sizeof number, "%.*f", decimals, x / multiplier);
    }
    auto compose = [&](const std::string& num, bool spacedAlways) -> std::optional<std::string> {
        std::string forms[3];
        int count = 0;
        if (!units.empty() || spacedAlways)
            forms[count++] = num + " " + suffix + units;
        forms[count++] = num + suffix + units;
        forms[count++] = num + suffix;
        for (int i = 0; i < count; ++i)
            if (forms[i].size() <= room)
                return forms[i];
        return std::nullopt;
    };
    std::optional<std::string> form = compose(number, false);
    if (!form)
        form = compose("*", true);
    const std::string text = form.value_or(std::string());
    std::strncpy(dst, text.c_str(), room);
    dst[maxLength] = 0;
}
