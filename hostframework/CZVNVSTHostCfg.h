#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNVSTModuleListItemCfg;
class CZVNVSTFailedItemCfg;

// X(type, name, key, unset, default), in the order the keys are written: see ZVN_CFG_SETTING.
// Both lists are what the scan found: an entry that does not read is dropped
// and its file probed again, so the other settings are kept.
#define ZVN_VST_HOST_CFG_SETTINGS(X)                                                                                   \
    X(std::vector<std::string>, VSTFolders, "VST Folders", {}, zvncfg::keep)                                           \
    X(zvncfg::CacheListOf<CZVNVSTModuleListItemCfg>, VSTListItems, "VST List Items", {}, zvncfg::keep)                 \
    /* "VST Failed Items": CZVNVSTFailedItemCfg entries, the files of the folders that yielded no plug-in */           \
    /* at their date and size. */                                                                                      \
    X(zvncfg::CacheListOf<CZVNVSTFailedItemCfg>, VSTFailedItems, "VST Failed Items", {}, zvncfg::keep)

/** "VST Host Configuration" (key address "<dict><key>VST Host Configuration</key></dict>"): the plug-in folders, the plug-ins found there and the files that yielded none.
 *
 *  Threads: one thread at a time, no locks, as every configuration object (IZVNConfiguration.h). */
class CZVNVSTHostCfg : public IZVNConfiguration {
    ZVN_CFG_CLASS(CZVNVSTHostCfg, ZVN_VST_HOST_CFG_SETTINGS)
};
