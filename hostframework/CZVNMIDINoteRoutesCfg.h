#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDINoteRouteCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_NOTE_ROUTES_CFG_SETTINGS(X) X(zvncfg::MapOf<CZVNMIDINoteRouteCfg>, Routes, "Route", {}, {})

/** "Note Routes": entries CZVNMIDINoteRouteCfg by route number, stored under "Route NNN".
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDINoteRoutesCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNMIDINoteRoutesCfg, ZVN_MIDI_NOTE_ROUTES_CFG_SETTINGS)
};
