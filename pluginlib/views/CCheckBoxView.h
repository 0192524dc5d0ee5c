#pragma once
#include <new>

#include "CMacControlView.h"

/** A check box of the host's window system ("CheckBox"). [main thread] */
class CCheckBoxView : public CMacControlView {
public:
    int16_t GetControlKind() override;
    static CPlugInView* Create() { return new (std::nothrow) CCheckBoxView; }
};
