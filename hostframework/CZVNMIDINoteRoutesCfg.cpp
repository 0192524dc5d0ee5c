/*
 * Expands the shared configuration definitions over the note route map setting.
 */
#include "CZVNMIDINoteRoutesCfg.h"

#include "CZVNMIDINoteRouteCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNMIDINoteRoutesCfg, ZVN_MIDI_NOTE_ROUTES_CFG_SETTINGS)
