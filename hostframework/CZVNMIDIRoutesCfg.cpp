/*
 * Expands the shared configuration definitions over the control and note route holders.
 */
#include "CZVNMIDIRoutesCfg.h"

#include "CZVNMIDIControlRoutesCfg.h"
#include "CZVNMIDINoteRoutesCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNMIDIRoutesCfg, ZVN_MIDI_ROUTES_CFG_SETTINGS)
