#pragma once
#include "CPlugInView.h"

#include <cstdint>

/** The dialog view a process makes for its editor; its layout comes from a
 *  resource id. [main thread] */
class CDialogView : public CPlugInView {
public:
    CDialogView();
    /** Selects the layout resource (-1 = none). */
    void SetResourceID(int16_t id) { resourceId = id; }
    int16_t GetResourceID() const { return resourceId; }
    uint8_t IsContainer() override { return 1; }

private:
    int16_t resourceId = -1;
};
