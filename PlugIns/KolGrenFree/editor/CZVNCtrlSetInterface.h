#pragma once
#include <cstdint>

class CControl;

/** What the editor asks of a control set: the idle update of its meters
 *  and lamps, and the tag of every control the user changed (both empty
 *  here). [main thread] */
class CZVNCtrlSetInterface {
public:
    virtual ~CZVNCtrlSetInterface() = default;
    /** Idle: meters, lamps and indicators. */
    virtual void UpdateIndicators() { }
    /** Hears a control's tag after each change the editor handled. */
    virtual void TakeControlTag(int32_t /*tag*/) { }
};

/** Hands the control's tag on to the receiver. */
void ForwardControlTag(CZVNCtrlSetInterface& receiver, const CControl& control);
