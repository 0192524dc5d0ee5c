/*
 * A discrete 0..1 control whose text is one of two stored labels; input text is matched against
 * the on label without regard to case.
 */
#include "CPluginControl_OnOff.h"

#include <cstring>
#include <strings.h>

CPluginControl_OnOff::CPluginControl_OnOff(uint32_t id, const char* name, int32_t defaultValue, bool automatable,
                                           const char* on, const char* off)
    : CPluginControl_Discrete(id, name, 0, 1, defaultValue, automatable)
{
    // If either text is missing, both are replaced, so a custom label is never paired with a
    // default one.
    if (!on || !off) {
        on = "On";
        off = "Off";
    }
    // strncpy leaves a source of 254 or more characters unterminated, so the last byte is set
    // explicitly.
    std::strncpy(onText, on, 254);
    onText[254] = 0;
    std::strncpy(offText, off, 254);
    offText[254] = 0;
}

int32_t CPluginControl_OnOff::TextToControlValue(const char* text) const
{
    if (text && strcasecmp(text, onText) == 0)
        return FromInt(1);
    return FromInt(0);
}

bool CPluginControl_OnOff::AcceptsKey(int32_t key) const
{
    return key == 'o' || key == 'n' || key == 'O' || AcceptsNumberKey(key);
}

void CPluginControl_OnOff::ControlValueToText(char* dst, int32_t maxLength, int32_t v) const
{
    if (!dst || maxLength < 0)
        return;
    const bool on = ToInt(v) == 1;
    // With maxLength 0 or 1 the digit is used, and at 0 it is cut to an empty string.
    const char* text = maxLength >= 2 ? (on ? onText : offText) : (on ? "1" : "0");
    std::strncpy(dst, text, size_t(maxLength));
    dst[maxLength] = 0;
}
