#pragma once
#include "CPlugInType.h"

/** The type a plug-in description group answers when asked for its default.
 *  [main thread] */
class CDefaultPlugInType : public CPlugInType {
public:
    explicit CDefaultPlugInType(CPlugInGroup* group) : CPlugInType(group, "") { }
};
