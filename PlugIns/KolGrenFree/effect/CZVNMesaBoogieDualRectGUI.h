#pragma once
#include "CZVNKolGrenFreeCommonGUI.h"

/** The amplifier model's panel: the common panel plus the channel switch,
 *  the row of amp knobs (the common knobs 25 and 26 move into it) and the
 *  model button. [main thread] */
class CZVNMesaBoogieDualRectGUI : public CZVNKolGrenFreeCommonGUI {
public:
    CZVNMesaBoogieDualRectGUI(CZVNDSPAlgInterface* algorithm, CZVNPlugInInterface* plugIn, PluginGUIEditor* editor,
                              CControlListener* listener, CZVNGUIContainerInterface* container, int32_t value);
};
