#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
#define ZVN_VST_FAILED_ITEM_CFG_SETTINGS(X)                                                                            \
    X(std::string, ModulePath, "Module Path", {}, zvncfg::keep)                                                        \
    /* "Date" (as a list item's) */                                                                                    \
    X(std::string, Date, "Date", {}, zvncfg::keep)                                                                     \
    /* "Size" (as a list item's) */                                                                                    \
    X(int32_t, Size, "Size", kZVNUnsetLong, zvncfg::keep)                                                              \
    /* "Reason": why the file yielded no plug-in, for the user. */                                                     \
    X(std::string, Reason, "Reason", {}, zvncfg::keep)

/** A file of the plug-in folders that yielded no plug-in (it crashed the
 *  scanner, did not answer in time, or holds no usable plug-in), kept with
 *  its date and size so that it is not opened again until it changes or the
 *  user asks for a full rescan.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNVSTFailedItemCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNVSTFailedItemCfg, ZVN_VST_FAILED_ITEM_CFG_SETTINGS)
};
