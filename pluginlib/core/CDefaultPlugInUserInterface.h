#pragma once
#include "CPlugInUserInterface.h"

/** The user interface a plug-in answers when it has none. [main thread] */
class CDefaultPlugInUserInterface : public CPlugInUserInterface {
public:
    explicit CDefaultPlugInUserInterface(CPlugIn* owner) : CPlugInUserInterface(owner) { }
};
