/*
 * Expands the shared configuration definitions over the single device's setting list.
 */
#include "CZVNMIDIDeviceCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNMIDIDeviceCfg, ZVN_MIDI_DEVICE_CFG_SETTINGS)
