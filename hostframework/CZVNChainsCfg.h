#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNChainCfg;

/** "Chain Configs": chains by chain number, stored under "Chain Config NNN". */
class CZVNChainsCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNChainsCfg();
    CZVNChainsCfg(const CZVNChainsCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNChainsCfg& operator=(const CZVNChainsCfg& other);
    ~CZVNChainsCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Chain Config" */
    ZVN_CFG_SETTING(ZVNObjectMap, ChainConfig, {})
};
