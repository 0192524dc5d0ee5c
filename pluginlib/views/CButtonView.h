#pragma once
#include <new>

#include "CMacControlView.h"

/** A push button of the host's window system ("Button"). [main thread] */
class CButtonView : public CMacControlView {
public:
    int16_t GetControlKind() override;
    static CPlugInView* Create() { return new (std::nothrow) CButtonView; }
};
