#pragma once
#include <new>

#include "CMacControlView.h"

/** A radio button of the host's window system ("RadioButton"). [main thread] */
class CRadioButtonView : public CMacControlView {
public:
    int16_t GetControlKind() override;
    static CPlugInView* Create() { return new (std::nothrow) CRadioButtonView; }
};
