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

/** The content of "Preferences.plist" (key address "<dict><key>Preferences</key></dict>"): one sub-configuration per module, plus the offline processor's settings, which are held but never stored. */
class CZVNPreferencesCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNPreferencesCfg();
    CZVNPreferencesCfg(const CZVNPreferencesCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNPreferencesCfg& operator=(const CZVNPreferencesCfg& other);
    ~CZVNPreferencesCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "General Preferences" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNGeneralAppCfg>, GeneralPreferences, {})
    /** "ASIO Host Configuration" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNASIOCfg>, ASIOHostConfiguration, {})
    /** "MIDI Interface Configuration" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNMIDICfg>, MIDIInterfaceConfiguration, {})
    /** "VST Host Configuration" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNVSTHostCfg>, VSTHostConfiguration, {})
    /** "Current Program" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNProgramCfg>, CurrentProgram, {})
    /** "Network Configuration" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNNetworkCfg>, NetworkConfiguration, {})
    /** "Tracking Tool Configuration" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNTrackingToolCfg>, TrackingToolConfiguration, {})
    /** The offline processor's settings: created, cleared, defaulted and copied with the others, never written or read. */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNOfflineProcessorCfg>, OfflineProcessor, {})
    /** "Application Specific State" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNStateCfg>, ApplicationSpecificState, {})
};
