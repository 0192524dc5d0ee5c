/*
 * Expands the shared configuration definitions over the control route's setting list.
 */
#include "CZVNMIDIControlRouteCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNMIDIControlRouteCfg, ZVN_MIDI_CONTROL_ROUTE_CFG_SETTINGS)
