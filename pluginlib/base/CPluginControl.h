#pragma once
#include <atomic>
#include <cstdint>

/** A control of a plug-in instance: one 32-bit control value spanning the
 *  whole integer range, mapped by each subclass onto its own values and
 *  texts. The host's main thread sets the value; any thread may read it. */
class CPluginControl {
public:
    CPluginControl() = default;
    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;
    virtual ~CPluginControl() = default;

    /** The control's four-character id. */
    virtual uint32_t ControlID() const = 0;
    virtual int32_t DefaultControlValue() const = 0;
    /** Takes a control value as the new default (nothing here). */
    virtual void SetDefaultControlValue(int32_t) { }
    virtual int32_t StepCount() const = 0;
    /** CDAEError -7401 for a text that a continuous control cannot read. */
    virtual int32_t TextToControlValue(const char* text) const = 0;
    /** Whether a key may be typed into the control's text entry. */
    virtual bool AcceptsKey(int32_t key) const = 0;
    /** The name (or its first alternative that fits) into `maxLength` + 1 bytes. */
    virtual void CopyName(char* dst, int32_t maxLength) const = 0;
    /** Two queries that answer 0 for every control here. */
    virtual int32_t QueryA() const { return 0; }
    virtual int32_t QueryB() const { return 0; }
    virtual bool IsContinuous() const = 0;
    /** Text of a control value into `maxLength` + 1 bytes (always terminated). */
    virtual void ControlValueToText(char* dst, int32_t maxLength, int32_t v) const = 0;
    virtual bool IsAutomatable() const = 0;

    /** The current control value. Any thread. */
    int32_t GetControlValue() const noexcept { return controlValue.load(std::memory_order_relaxed); }
    /** [main thread] */
    void SetControlValue(int32_t v) noexcept { controlValue.store(v, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> controlValue{INT32_MIN};
};
