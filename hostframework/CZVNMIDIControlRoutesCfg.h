#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDIControlRouteCfg;

/** "Control Routes": entries CZVNMIDIControlRouteCfg by route number, stored under "Route NNN". */
class CZVNMIDIControlRoutesCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNMIDIControlRoutesCfg();
    CZVNMIDIControlRoutesCfg(const CZVNMIDIControlRoutesCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDIControlRoutesCfg& operator=(const CZVNMIDIControlRoutesCfg& other);
    ~CZVNMIDIControlRoutesCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Route" */
    ZVN_CFG_SETTING(ZVNObjectMap, Routes, {})
};
