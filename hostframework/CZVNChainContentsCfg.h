#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNChainContentCfg;

/** "Chain Contents": chain contents by content number, stored under "Chain Content NNN". */
class CZVNChainContentsCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNChainContentsCfg();
    CZVNChainContentsCfg(const CZVNChainContentsCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNChainContentsCfg& operator=(const CZVNChainContentsCfg& other);
    ~CZVNChainContentsCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Chain Content" */
    ZVN_CFG_SETTING(ZVNObjectMap, ChainContent, {})
};
