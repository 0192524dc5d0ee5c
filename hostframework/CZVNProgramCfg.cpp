/*
 * Defines a program from its settings list, including its chain and MIDI route types.
 */
#include "CZVNProgramCfg.h"

#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNProgramCfg, ZVN_PROGRAM_CFG_SETTINGS)
