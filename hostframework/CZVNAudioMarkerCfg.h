#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One named marker of an audio track. */
class CZVNAudioMarkerCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNAudioMarkerCfg();
    CZVNAudioMarkerCfg(const CZVNAudioMarkerCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNAudioMarkerCfg& operator=(const CZVNAudioMarkerCfg& other);
    ~CZVNAudioMarkerCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Name" */
    ZVN_CFG_SETTING(std::string, Name, {})
    /** "Time" in seconds. */
    ZVN_CFG_SETTING(double, Time, kZVNUnsetDouble)
};
