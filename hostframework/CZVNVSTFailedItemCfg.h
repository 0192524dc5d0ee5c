#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>

/** A file of the plug-in folders that yielded no plug-in (it crashed the
 *  scanner, did not answer in time, or holds no usable plug-in), kept with
 *  its date and size so that it is not opened again until it changes or the
 *  user asks for a full rescan. */
class CZVNVSTFailedItemCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNVSTFailedItemCfg();
    CZVNVSTFailedItemCfg(const CZVNVSTFailedItemCfg&) = delete;
    CZVNVSTFailedItemCfg& operator=(const CZVNVSTFailedItemCfg& other);
    ~CZVNVSTFailedItemCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "Module Path" */
    ZVN_CFG_SETTING(std::string, ModulePath, {})
    /** "Date" (as a list item's) */
    ZVN_CFG_SETTING(std::string, Date, {})
    /** "Size" (as a list item's) */
    ZVN_CFG_SETTING(int32_t, Size, kZVNUnsetLong)
    /** "Reason": why the file yielded no plug-in, for the user. */
    ZVN_CFG_SETTING(std::string, Reason, {})
};
