#include "CZVNVSTHostCfg.h"

#include "CZVNDictionary.h"
#include "CZVNVSTFailedItemCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "ZVNConfigCopy.h"

CZVNVSTHostCfg::CZVNVSTHostCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNVSTHostCfg::~CZVNVSTHostCfg() = default;

ZVNObjectPtr CZVNVSTHostCfg::Create()
{
    return std::make_shared<CZVNVSTHostCfg>();
}

CZVNVSTHostCfg& CZVNVSTHostCfg::operator=(const CZVNVSTHostCfg& other)
{
    if (this == &other)
        return *this;
    VSTFolders_ = other.VSTFolders_;
    VSTListItems_ = zvncfg::DeepCopy<CZVNVSTModuleListItemCfg>(other.VSTListItems_);
    VSTFailedItems_ = zvncfg::DeepCopy<CZVNVSTFailedItemCfg>(other.VSTFailedItems_);
    return *this;
}

void CZVNVSTHostCfg::Clear()
{
    VSTFolders_.clear();
    VSTListItems_.clear();
    VSTFailedItems_.clear();
}

void CZVNVSTHostCfg::SetDefaults()
{
    // Nothing has a default.
}

void CZVNVSTHostCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("VST Folders", VSTFolders_);
    dictionary->Add("VST List Items", VSTListItems_, &CZVNVSTModuleListItemCfg::Create);
    dictionary->Add("VST Failed Items", VSTFailedItems_, &CZVNVSTFailedItemCfg::Create);
}
