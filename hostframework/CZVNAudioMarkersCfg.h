#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioMarkerCfg;

/** "Markers" of an audio track: markers by number, stored under "Marker NNN". */
class CZVNAudioMarkersCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNAudioMarkersCfg();
    CZVNAudioMarkersCfg(const CZVNAudioMarkersCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNAudioMarkersCfg& operator=(const CZVNAudioMarkersCfg& other);
    ~CZVNAudioMarkersCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Marker" */
    ZVN_CFG_SETTING(ZVNObjectMap, Markers, {})
};
