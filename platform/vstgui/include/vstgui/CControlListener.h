#pragma once
#include <cstdint>

class CControl;

/** Receives the value changes of controls. [main thread] */
class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual int32_t controlModifierClicked(CControl*, int32_t /*buttons*/) { return 0; }
    virtual void controlBeginEdit(CControl*) { }
    virtual void controlEndEdit(CControl*) { }
};
