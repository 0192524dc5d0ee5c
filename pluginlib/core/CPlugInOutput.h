#pragma once
#include "CPlugInPort.h"

/** An output port of a CPlugIn (tracked as kind 5). [main thread] */
class CPlugInOutput : public CPlugInPort {
public:
    CPlugInOutput(CPlugIn* owner, int32_t number) : CPlugInPort(owner, number, false) { }
};
