/*
 * Expands the shared configuration definitions over the control route map setting.
 */
#include "CZVNMIDIControlRoutesCfg.h"

#include "CZVNMIDIControlRouteCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNMIDIControlRoutesCfg, ZVN_MIDI_CONTROL_ROUTES_CFG_SETTINGS)
