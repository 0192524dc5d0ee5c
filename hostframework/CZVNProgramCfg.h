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

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_PROGRAM_CFG_SETTINGS(X)                                                                                    \
    X(std::string, ProgramName, "Program Name", {}, {})                                                                \
    X(std::shared_ptr<CZVNChainsCfg>, ChainConfigs, "Chain Configs", zvncfg::own, zvncfg::own)                         \
    X(std::shared_ptr<CZVNChainContentsCfg>, ChainContents, "Chain Contents", zvncfg::own, zvncfg::own)                \
    X(std::string, IDApplication, "ID Application", {}, "deVarro-100-Win")                                             \
    X(std::string, IDDataFormat, "ID Data Format", {}, "ZVNX-200")                                                     \
    X(std::shared_ptr<CZVNMIDIRoutesCfg>, MIDIRoutes, "MIDI Routes", zvncfg::own, zvncfg::own)                         \
    X(int32_t, ProgramTempo, "Program Tempo", kZVNUnsetLong, 120)                                                      \
    X(ZVNTribool, ProgramLocked, "Program Locked", boost::logic::indeterminate, false)                                 \
    X(std::string, StoredBy, "Stored By", {}, "deVarro-100-Win")

/** A program: its chains, their contents and its MIDI routes (the current program's key address is "<dict><key>Current Program</key></dict>").
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNProgramCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNProgramCfg, ZVN_PROGRAM_CFG_SETTINGS)
};
