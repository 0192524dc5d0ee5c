#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** "Application Specific State": an opaque block that the application state module fills and reads. */
class CZVNStateCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNStateCfg();
    CZVNStateCfg(const CZVNStateCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNStateCfg& operator=(const CZVNStateCfg& other);
    ~CZVNStateCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "State" */
    ZVN_CFG_SETTING(std::vector<char>, State, {})
};
