#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNAudioPropertiesCfg;

/** "ASIO Host Configuration" (key address "<dict><key>ASIO Host Configuration</key></dict>"): the driver and its current audio properties. */
class CZVNASIOCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNASIOCfg();
    CZVNASIOCfg(const CZVNASIOCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNASIOCfg& operator=(const CZVNASIOCfg& other);
    ~CZVNASIOCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Current Driver Name" */
    ZVN_CFG_SETTING(std::string, CurrentDriverName, {})
    /** "Running" */
    ZVN_CFG_SETTING(ZVNTribool, Running, boost::logic::indeterminate)
    /** "Audio Properties" */
    ZVN_CFG_SETTING(std::shared_ptr<CZVNAudioPropertiesCfg>, AudioProperties, {})
    /** "Driver Names" */
    ZVN_CFG_SETTING(std::vector<std::string>, DriverNames, {})
};
