#pragma once
#include "CPluginControl.h"

#include <string>

/** A unit prefix: the suffix shown and the multiplier it stands for. A table
 *  lists them with ascending multipliers. */
struct ControlUnitPrefix {
    const char* suffix;
    double multiplier;
};

/** A control over a range of doubles; a subclass gives the mapping. */
class CPluginControl_Continuous : public CPluginControl {
public:
    /** `prefixLast` is the table's last entry (both null: no table). */
    CPluginControl_Continuous(uint32_t id, const char* name, double minimum, double maximum, double defaultValue,
                              bool automatable, const ControlUnitPrefix* prefixFirst = nullptr,
                              const ControlUnitPrefix* prefixLast = nullptr);

    uint32_t ControlID() const override { return id; }
    int32_t DefaultControlValue() const override;
    void SetDefaultControlValue(int32_t v) override;
    /** Reads a number with an optional unit-prefix suffix and the units;
     *  CDAEError -7401 when the text is not such a value. */
    int32_t TextToControlValue(const char* text) const override;
    bool AcceptsKey(int32_t key) const override;
    void CopyName(char* dst, int32_t maxLength) const override;
    bool IsContinuous() const override { return true; }
    /** The value with its prefix suffix and units, as many decimals as fit. */
    void ControlValueToText(char* dst, int32_t maxLength, int32_t v) const override;
    bool IsAutomatable() const override { return automatable; }

    /** The mapping between a double of the range and a control value. */
    virtual int32_t DoubleToControlValue(double x) const = 0;
    virtual double ControlValueToDouble(int32_t v) const = 0;

    double Minimum() const noexcept { return minimum; }
    double Maximum() const noexcept { return maximum; }
    /** [main thread] */
    void SetRange(double newMinimum, double newMaximum) noexcept;
    int32_t DisplayDigits() const noexcept { return displayDigits; }
    void SetDisplayDigits(int32_t digits) noexcept;
    const std::string& Units() const noexcept { return units; }
    void SetUnits(const std::string& text) { units = text; }
    /** The current value as a double. Any thread. */
    double GetValue() const { return ControlValueToDouble(GetControlValue()); }

private:
    uint32_t id;
    std::string name;
    double minimum;
    double maximum;
    double defaultValue;
    bool automatable;
    int32_t displayDigits = 1;
    std::string units;
    const ControlUnitPrefix* prefixBegin;
    const ControlUnitPrefix* prefixEnd;
};
