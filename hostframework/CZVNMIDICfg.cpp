/*
 * Builds the MIDI settings: clears them, sets Running false, then declares their keys.
 */
#include "CZVNMIDICfg.h"

#include "CZVNMIDIDevicesCfg.h"
#include "ZVNConfigCopy.h"

CZVNMIDICfg::CZVNMIDICfg()
{
    Clear();
    Running_ = false;
    DeclareAttributes();
}

ZVN_CFG_DEFINE_OPERATIONS(CZVNMIDICfg, ZVN_MIDI_CFG_SETTINGS)
