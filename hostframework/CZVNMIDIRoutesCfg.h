#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIControlRoutesCfg;
class CZVNMIDINoteRoutesCfg;

/** "MIDI Routes" of a program: the control routes and the note routes. */
class CZVNMIDIRoutesCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNMIDIRoutesCfg();
    CZVNMIDIRoutesCfg(const CZVNMIDIRoutesCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDIRoutesCfg& operator=(const CZVNMIDIRoutesCfg& other);
    ~CZVNMIDIRoutesCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Control Routes" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNMIDIControlRoutesCfg>, ControlRoutes, {})
    /** "Note Routes" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNMIDINoteRoutesCfg>, NoteRoutes, {})
};
