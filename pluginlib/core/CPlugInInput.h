#pragma once
#include "CPlugInPort.h"

/** An input port of a CPlugIn (tracked as kind 4). [main thread] */
class CPlugInInput : public CPlugInPort {
public:
    CPlugInInput(CPlugIn* owner, int32_t number) : CPlugInPort(owner, number, true) { }
};
