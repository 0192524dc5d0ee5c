#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNChainContentsCfg;
class CZVNChainsCfg;
class CZVNMIDIRoutesCfg;

/** A program: its chains, their contents and its MIDI routes (the current program's key address is "<dict><key>Current Program</key></dict>"). */
class CZVNProgramCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNProgramCfg();
    CZVNProgramCfg(const CZVNProgramCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNProgramCfg& operator=(const CZVNProgramCfg& other);
    ~CZVNProgramCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "MIDI Routes" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNMIDIRoutesCfg>, MIDIRoutes, {})
    /** "Program Name" */
    ZVN_CFG_SETTING(std::string, ProgramName, {})
    /** "Chain Configs" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNChainsCfg>, ChainConfigs, {})
    /** "Chain Contents" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNChainContentsCfg>, ChainContents, {})
    /** "ID Application" */
    ZVN_CFG_SETTING(std::string, IDApplication, {})
    /** "ID Data Format" */
    ZVN_CFG_SETTING(std::string, IDDataFormat, {})
    /** "Program Tempo" */
    ZVN_CFG_SETTING(int32_t, ProgramTempo, kZVNUnsetLong)
    /** "Program Locked" */
    ZVN_CFG_SETTING(ZVNTribool, ProgramLocked, boost::logic::indeterminate)
    /** "Stored By" */
    ZVN_CFG_SETTING(std::string, StoredBy, {})
};
