#pragma once
#include "CPluginControl.h"

#include <string>

/** A control of integer steps min..max. */
class CPluginControl_Discrete : public CPluginControl {
public:
    /** `name` may hold alternatives of decreasing length separated by line
     *  feeds. Starts at its default. */
    CPluginControl_Discrete(uint32_t id, const char* name, int32_t minimum, int32_t maximum, int32_t defaultValue,
                            bool automatable);

    uint32_t ControlID() const override { return id; }
    int32_t DefaultControlValue() const override;
    void SetDefaultControlValue(int32_t v) override;
    int32_t StepCount() const override;
    int32_t TextToControlValue(const char* text) const override;
    bool AcceptsKey(int32_t key) const override;
    void CopyName(char* dst, int32_t maxLength) const override;
    bool IsContinuous() const override { return false; }
    /** The integer in decimal, or "*" when it is longer than `maxLength`. */
    void ControlValueToText(char* dst, int32_t maxLength, int32_t v) const override;
    bool IsAutomatable() const override { return automatable; }

    /** The current integer. Any thread. */
    int32_t GetValue() const noexcept;
    int32_t Minimum() const noexcept { return minimum; }
    int32_t Maximum() const noexcept { return maximum; }
    /** The integer of a control value, and the control value of an integer. */
    int32_t ToInt(int32_t v) const noexcept;
    int32_t FromInt(int32_t x) const noexcept;

protected:
    /** Keys every discrete control accepts. */
    static bool AcceptsNumberKey(int32_t key) noexcept;

private:
    uint32_t id;
    std::string name;
    int32_t minimum;
    int32_t maximum;
    int32_t defaultValue;
    bool automatable;
};
