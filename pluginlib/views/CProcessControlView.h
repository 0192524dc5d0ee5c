#pragma once
#include <new>

#include "CControlView.h"
#include "HostRecords.h"
#include "IControlProcess.h"

/** A control view bound to a control of a plug-in instance: reads and
 *  writes go to the instance; unbound it answers from its own fields.
 *  [main thread] */
class CProcessControlView : public CControlView {
public:
    explicit CProcessControlView(uint32_t id = kNoneID);

    /** Binds to a control (null unbinds); when bound, takes the control's
     *  current value; with `refresh`, lets the editors show it. */
    void AttachControl(IControlProcess* instance, int32_t index, bool refresh);
    IControlProcess* GetInstance() const { return instance; }
    int32_t GetIndex() const { return index; }

    bool IsProcessControl() override;
    void GetControlIndex(int32_t* out) override;
    /** The instance's idle, the host callback (16, 0, 0), then the base. */
    void Idle(int32_t argument) override;
    int32_t GetStepCount() override;
    int32_t GetDefaultValue() override;
    int32_t GetValue() override;
    void SetValue(int32_t value) override;
    void ValueToText(int32_t value, uint8_t* text, int32_t width) override;
    int32_t TextToValue(const uint8_t* text, int32_t* value) override;
    void IsKeyAllowed(int16_t key, bool* allowed) override;

    static CPlugInView* Create() { return new (std::nothrow) CProcessControlView; }
    /** The host's notification callback that `Idle` calls (16, 0, 0);
     *  the library core passes it on when the host hands it over. */
    static void SetHostCallback(HostCallbackProc proc);

private:
    IControlProcess* instance = nullptr;
    int32_t index = 0;
};
