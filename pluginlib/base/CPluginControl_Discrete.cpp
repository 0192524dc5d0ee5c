/*
 * Maps an integer control between its minimum and maximum and the shared 32-bit control value
 * through ControlValueMapping. The default is kept as an integer and converted on every call. Text
 * is handled as plain decimals and names as line-feed alternatives.
 */
#include "CPluginControl_Discrete.h"

#include "ControlValueMapping.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CPluginControl_Discrete::CPluginControl_Discrete(uint32_t id, const char* name, int32_t minimum, int32_t maximum,
                                                 int32_t defaultValue, bool automatable)
    : id(id), name(name ? name : ""), minimum(minimum), maximum(maximum), defaultValue(defaultValue),
      automatable(automatable)
{
    // Stores the mapped default as the starting control value; for a range 0..10 with default 5
    // this is 0, the middle of the 32-bit range.
    SetControlValue(CPluginControl_Discrete::DefaultControlValue());
}

int32_t CPluginControl_Discrete::DefaultControlValue() const
{
    return FromInt(defaultValue);
}

void CPluginControl_Discrete::SetDefaultControlValue(int32_t v)
{
    defaultValue = ToInt(v);
}

int32_t CPluginControl_Discrete::StepCount() const
{
    // Computed in double so that a full 32-bit range (2^32 steps) saturates to INT32_MAX instead
    // of wrapping; 0..10 gives 11.
    return SaturateToInt32(double(maximum) - double(minimum) + 1.0);
}

int32_t CPluginControl_Discrete::TextToControlValue(const char* text) const
{
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    // Non-numeric text parses as 0. The long is clamped to 32 bits, then FromInt clamps it to the
    // range, so "12" on 0..10 gives the top value.
    return FromInt(int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX)));
}

bool CPluginControl_Discrete::AcceptsNumberKey(int32_t key) noexcept
{
    return (key >= '0' && key <= '9') || key == '.' || key == '-' || key == '+' || key == '|' || key == ':' ||
           key == 28 || key == 29 || key == 8;
}

bool CPluginControl_Discrete::AcceptsKey(int32_t key) const
{
    return AcceptsNumberKey(key);
}

void CPluginControl_Discrete::CopyName(char* dst, int32_t maxLength) const
{
    CopyNameAlternative(dst, maxLength, name.c_str());
}

void CPluginControl_Discrete::ControlValueToText(char* dst, int32_t maxLength, int32_t v) const
{
    if (!dst || maxLength < 0)
        return;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", int(ToInt(v)));
    // The 16-byte buffer fits any 32-bit decimal. With maxLength 3, the value 12345 shows "*". dst
    // must hold maxLength + 1 bytes.
    const char* shown = n > maxLength ? "*" : text;
    std::strncpy(dst, shown, size_t(maxLength));
    dst[maxLength] = 0;
}

int32_t CPluginControl_Discrete::GetValue() const noexcept
{
    return ToInt(GetControlValue());
}

int32_t CPluginControl_Discrete::ToInt(int32_t v) const noexcept
{
    return ControlValueToInt(v, minimum, maximum);
}

int32_t CPluginControl_Discrete::FromInt(int32_t x) const noexcept
{
    return IntToControlValue(x, minimum, maximum);
}
