#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNASIOCfg;
class CZVNGeneralAppCfg;
class CZVNMIDICfg;
class CZVNNetworkCfg;
class CZVNOfflineProcessorCfg;
class CZVNProgramCfg;
class CZVNStateCfg;
class CZVNTrackingToolCfg;
class CZVNVSTHostCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_PREFERENCES_CFG_SETTINGS(X)                                                                                \
    X(std::shared_ptr<CZVNGeneralAppCfg>, GeneralPreferences, "General Preferences", zvncfg::own, zvncfg::own)         \
    X(std::shared_ptr<CZVNASIOCfg>, ASIOHostConfiguration, "ASIO Host Configuration", zvncfg::own, zvncfg::own)        \
    X(std::shared_ptr<CZVNMIDICfg>, MIDIInterfaceConfiguration, "MIDI Interface Configuration", zvncfg::own,           \
      zvncfg::own)                                                                                                     \
    X(std::shared_ptr<CZVNVSTHostCfg>, VSTHostConfiguration, "VST Host Configuration", zvncfg::own, zvncfg::own)       \
    X(std::shared_ptr<CZVNProgramCfg>, CurrentProgram, "Current Program", zvncfg::own, zvncfg::own)                    \
    X(std::shared_ptr<CZVNNetworkCfg>, NetworkConfiguration, "Network Configuration", zvncfg::own, zvncfg::own)        \
    X(std::shared_ptr<CZVNTrackingToolCfg>, TrackingToolConfiguration, "Tracking Tool Configuration", zvncfg::own,     \
      zvncfg::own)                                                                                                     \
    /* The offline processor's settings: created, cleared, defaulted and copied with the others, never */              \
    /* written or read. */                                                                                             \
    X(std::shared_ptr<CZVNOfflineProcessorCfg>, OfflineProcessor, zvncfg::unstored, zvncfg::own, zvncfg::own)          \
    X(std::shared_ptr<CZVNStateCfg>, ApplicationSpecificState, "Application Specific State", zvncfg::own, zvncfg::own)

/** The content of "Preferences.plist" (key address "<dict><key>Preferences</key></dict>"): one sub-configuration per module, plus the offline processor's settings, which are held but never stored.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNPreferencesCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNPreferencesCfg, ZVN_PREFERENCES_CFG_SETTINGS)
};
