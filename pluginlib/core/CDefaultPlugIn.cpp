/*
 * Gives a plug-in type its default plug-in, built with an all-zero id.
 */
#include "CDefaultPlugIn.h"

CDefaultPlugIn::CDefaultPlugIn(CPlugInType* type) : CPlugIn(kNoId, type)
{
}
