#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** "Network Configuration": the network listener's server settings. */
class CZVNNetworkCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNNetworkCfg();
    CZVNNetworkCfg(const CZVNNetworkCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNNetworkCfg& operator=(const CZVNNetworkCfg& other);
    ~CZVNNetworkCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Server Enabled" */
    ZVN_CFG_SETTING(ZVNTribool, ServerEnabled, boost::logic::indeterminate)
    /** "Server IP Address" */
    ZVN_CFG_SETTING(std::string, ServerIPAddress, {})
    /** "Server Port" */
    ZVN_CFG_SETTING(int32_t, ServerPort, kZVNUnsetLong)
};
