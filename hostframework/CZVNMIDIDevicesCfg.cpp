/*
 * Expands the shared definitions for the device list, plus a copy constructor sharing device
 * objects.
 */
#include "CZVNMIDIDevicesCfg.h"

#include "CZVNMIDIDeviceCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNMIDIDevicesCfg, ZVN_MIDI_DEVICES_CFG_SETTINGS)

CZVNMIDIDevicesCfg::CZVNMIDIDevicesCfg(const CZVNMIDIDevicesCfg& other) : IZVNConfiguration(), Devices_(other.Devices_)
{
}
