#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One plug-in found in the plug-in folders. */
class CZVNVSTModuleListItemCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNVSTModuleListItemCfg();
    CZVNVSTModuleListItemCfg(const CZVNVSTModuleListItemCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNVSTModuleListItemCfg& operator=(const CZVNVSTModuleListItemCfg& other);
    ~CZVNVSTModuleListItemCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Vendor" */
    ZVN_CFG_SETTING(std::string, Vendor, {})
    /** "Effect Id" */
    ZVN_CFG_SETTING(std::string, EffectId, {})
    /** "VST Version" */
    ZVN_CFG_SETTING(std::string, VSTVersion, {})
    /** "Module Path" */
    ZVN_CFG_SETTING(std::string, ModulePath, {})
    /** "Effect Name" */
    ZVN_CFG_SETTING(std::string, EffectName, {})
    /** "Date" */
    ZVN_CFG_SETTING(std::string, Date, {})
    /** "Size" */
    ZVN_CFG_SETTING(int32_t, Size, kZVNUnsetLong)
    /** "Vendor Version" */
    ZVN_CFG_SETTING(std::string, VendorVersion, {})
    /** "Category" */
    ZVN_CFG_SETTING(std::string, Category, {})
};
