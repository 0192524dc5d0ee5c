#pragma once
#include "CPluginControl_Discrete.h"

/** A two-state control (0 off, 1 on) with its two texts. */
class CPluginControl_OnOff : public CPluginControl_Discrete {
public:
    /** When either text is null both are "On" and "Off"; texts keep at most
     *  254 characters. */
    CPluginControl_OnOff(uint32_t id, const char* name, int32_t defaultValue, bool automatable,
                         const char* onText = nullptr, const char* offText = nullptr);

    int32_t StepCount() const override { return 2; }
    /** The on text (any case) gives 1, anything else 0. */
    int32_t TextToControlValue(const char* text) const override;
    bool AcceptsKey(int32_t key) const override;
    /** The state's text, or "1" / "0" with less than 2 characters of room. */
    void ControlValueToText(char* dst, int32_t maxLength, int32_t v) const override;

private:
    char onText[255];
    char offText[255];
};
