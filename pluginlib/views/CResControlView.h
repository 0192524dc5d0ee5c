#pragma once
#include <new>

#include "CMacControlView.h"

/** A system control described by a control resource ('CNTL') of the
 *  library's resource file; the control's own rectangle becomes the view's.
 *  [main thread] */
class CResControlView : public CMacControlView {
public:
    CResControlView();

    int16_t GetControlKind() override;
    /** -7400 without a resource number; null when the resource is missing. */
    digiext::ControlHandle CreateControl() override;

    void SetResourceNumber(int16_t number) { resourceNumber = number; }
    int16_t GetResourceNumber() const { return resourceNumber; }

    static CPlugInView* Create() { return new (std::nothrow) CResControlView; }

private:
    int16_t resourceNumber = -1;
};
