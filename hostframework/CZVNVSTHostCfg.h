#pragma once
#include "IZVNConfiguration.h"
#include "ZVNTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNVSTModuleListItemCfg;

/** "VST Host Configuration" (key address "<dict><key>VST Host Configuration</key></dict>"): the plug-in folders, the plug-ins found there and the files that yielded none. */
class CZVNVSTHostCfg : public IZVNConfiguration {
public:
    /** Every setting unset; the keys are declared. */
    CZVNVSTHostCfg();
    CZVNVSTHostCfg(const CZVNVSTHostCfg&) = delete;
    /** Copies every setting; sub-configurations are copied into new objects. */
    CZVNVSTHostCfg& operator=(const CZVNVSTHostCfg& other);
    ~CZVNVSTHostCfg() override;

    void Clear() override;
    void DeclareAttributes() override;
    void SetDefaults() override;

    /** A new object of this class (the factory of the keys that hold one). */
    static ZVNObjectPtr Create();

    /** "VST Folders" */
    ZVN_CFG_SETTING(std::vector<std::string>, VSTFolders, {})
    /** "VST List Items" */
    ZVN_CFG_SETTING(ZVNObjectVector, VSTListItems, {})
    /** "VST Failed Items": CZVNVSTFailedItemCfg entries, the files of the
     *  folders that yielded no plug-in at their date and size. */
    ZVN_CFG_SETTING(ZVNObjectVector, VSTFailedItems, {})
};
