#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDINoteRouteCfg;

/** "Note Routes": entries CZVNMIDINoteRouteCfg by route number, stored under "Route NNN". */
class CZVNMIDINoteRoutesCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNMIDINoteRoutesCfg();
    CZVNMIDINoteRoutesCfg(const CZVNMIDINoteRoutesCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNMIDINoteRoutesCfg& operator=(const CZVNMIDINoteRoutesCfg& other);
    ~CZVNMIDINoteRoutesCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Route" */
    ZVN_CFG_SETTING(ZVNObjectMap, Routes, {})
};
