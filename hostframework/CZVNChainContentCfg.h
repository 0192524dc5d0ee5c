#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNEffectModuleCfg;

/** The content of one chain ("Content NNN" of "Chain Contents"): its effect modules by effect number, stored under "Effect Module NNN". */
class CZVNChainContentCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNChainContentCfg();
    CZVNChainContentCfg(const CZVNChainContentCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNChainContentCfg& operator=(const CZVNChainContentCfg& other);
    ~CZVNChainContentCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Name" */
    ZVN_CFG_SETTING(std::string, Name, {})
    /** "Effect Module" */
    ZVN_CFG_SETTING(ZVNObjectMap, EffectModules, {})
    /** "Application Id" */
    ZVN_CFG_SETTING(std::string, ApplicationId, {})
};
