#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_VST_MODULE_LIST_ITEM_CFG_SETTINGS(X)                                                                       \
    X(std::string, Vendor, "Vendor", {}, zvncfg::keep)                                                                 \
    X(std::string, EffectId, "Effect Id", {}, zvncfg::keep)                                                            \
    X(std::string, VSTVersion, "VST Version", {}, zvncfg::keep)                                                        \
    X(std::string, ModulePath, "Module Path", {}, zvncfg::keep)                                                        \
    X(std::string, EffectName, "Effect Name", {}, zvncfg::keep)                                                        \
    X(std::string, Date, "Date", {}, zvncfg::keep)                                                                     \
    X(int32_t, Size, "Size", kZVNUnsetLong, zvncfg::keep)                                                              \
    X(std::string, VendorVersion, "Vendor Version", {}, zvncfg::keep)                                                  \
    X(std::string, Category, "Category", {}, zvncfg::keep)

/** One plug-in found in the plug-in folders.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNVSTModuleListItemCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNVSTModuleListItemCfg, ZVN_VST_MODULE_LIST_ITEM_CFG_SETTINGS)
};
