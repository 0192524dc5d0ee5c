#include "CZVNVSTHostCfg.h"

#include "CZVNDictionary.h"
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
    return *this;
}

void CZVNVSTHostCfg::Clear()
{
    VSTFolders_.clear();
    VSTListItems_.clear();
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
}
