#pragma once
#include "CPlugInPort.h"

/** The port a plug-in answers past the end of its port lists; an input of
 *  the type's default plug-in. [main thread] */
class CDefaultPlugInPort : public CPlugInPort {
public:
    explicit CDefaultPlugInPort(CPlugIn* owner) : CPlugInPort(owner, 0, true) { }
};
