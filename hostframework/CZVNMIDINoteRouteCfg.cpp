/*
 * Expands the shared configuration definitions over the note route's setting list.
 */
#include "CZVNMIDINoteRouteCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNMIDINoteRouteCfg, ZVN_MIDI_NOTE_ROUTE_CFG_SETTINGS)
