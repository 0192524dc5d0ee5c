#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIControlRoutesCfg;
class CZVNMIDINoteRoutesCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_MIDI_ROUTES_CFG_SETTINGS(X)                                                                                \
    X(std::shared_ptr<CZVNMIDIControlRoutesCfg>, ControlRoutes, "Control Routes", zvncfg::own, zvncfg::own)            \
    X(std::shared_ptr<CZVNMIDINoteRoutesCfg>, NoteRoutes, "Note Routes", zvncfg::own, zvncfg::own)

/** "MIDI Routes" of a program: the control routes and the note routes.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNMIDIRoutesCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNMIDIRoutesCfg, ZVN_MIDI_ROUTES_CFG_SETTINGS)
};
