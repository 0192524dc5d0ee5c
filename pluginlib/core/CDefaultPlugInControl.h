#pragma once
#include "CSNPlugInControl.h"

/** The control a plug-in answers past the end of its control list.
 *  [main thread] */
class CDefaultPlugInControl : public CSNPlugInControl {
public:
    explicit CDefaultPlugInControl(CPlugIn* owner) : CSNPlugInControl(owner, "") { }
};
