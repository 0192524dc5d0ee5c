#pragma once
#include <cstdint>

/** What a control view and its editors need of the plug-in instance they are
 *  bound to: a control's value, default, steps and texts, touching and
 *  releasing it, and the instance's idle. The library core's processes
 *  implement it; the views see only this, so they need nothing of the core.
 *  Every operation answers a library error code (0 for none).
 *  [main thread] */
class IControlProcess {
public:
    virtual int32_t Idle() = 0;
    virtual int32_t GetControlStepCount(int32_t index, int32_t* out) = 0;
    virtual int32_t TextToControlValue(int32_t index, int32_t* value, const char* text) = 0;
    virtual int32_t IsKeyAllowedInText(int32_t index, int32_t key, uint8_t* out) = 0;
    virtual int32_t GetControlValueText(int32_t index, int32_t value, uint8_t* text, int32_t maxLength) = 0;
    virtual int32_t GetControlValue(int32_t index, int32_t* value) = 0;
    virtual int32_t SetControlValue(int32_t index, int32_t value) = 0;
    virtual int32_t GetControlDefaultValue(int32_t index, int32_t* value) = 0;
    virtual int32_t TouchControl(int32_t index) = 0;
    virtual int32_t ReleaseControl(int32_t index) = 0;

protected:
    IControlProcess() = default;
    IControlProcess(const IControlProcess&) = default;
    IControlProcess& operator=(const IControlProcess&) = default;
    ~IControlProcess() = default;
};
