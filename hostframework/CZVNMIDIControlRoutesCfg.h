#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIControlRouteCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_CONTROL_ROUTES_CFG_SETTINGS(X) X(zvncfg::MapOf<CZVNMIDIControlRouteCfg>, Routes, "Route", {}, {})

/** "Control Routes": entries CZVNMIDIControlRouteCfg by route number, stored under "Route NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDIControlRoutesCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNMIDIControlRoutesCfg, ZVN_MIDI_CONTROL_ROUTES_CFG_SETTINGS)
};
