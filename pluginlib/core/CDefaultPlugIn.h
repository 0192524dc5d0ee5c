#pragma once
#include "CPlugIn.h"

/** The plug-in a type answers for an id it does not list; it also owns the
 *  type's default port and control. [main thread] */
class CDefaultPlugIn : public CPlugIn {
public:
    explicit CDefaultPlugIn(CPlugInType* type);

private:
    static constexpr intptr_t kNoId[5] = {};
};
