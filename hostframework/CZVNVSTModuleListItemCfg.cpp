#include "CZVNVSTModuleListItemCfg.h"

#include "CZVNDictionary.h"

CZVNVSTModuleListItemCfg::CZVNVSTModuleListItemCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNVSTModuleListItemCfg::~CZVNVSTModuleListItemCfg() = default;

ZVNObjectPtr CZVNVSTModuleListItemCfg::Create()
{
    return std::make_shared<CZVNVSTModuleListItemCfg>();
}

CZVNVSTModuleListItemCfg& CZVNVSTModuleListItemCfg::operator=(const CZVNVSTModuleListItemCfg& other)
{
    if (this == &other)
        return *this;
    Vendor_ = other.Vendor_;
    EffectId_ = other.EffectId_;
    VSTVersion_ = other.VSTVersion_;
    ModulePath_ = other.ModulePath_;
    EffectName_ = other.EffectName_;
    Date_ = other.Date_;
    Size_ = other.Size_;
    VendorVersion_ = other.VendorVersion_;
    Category_ = other.Category_;
    return *this;
}

void CZVNVSTModuleListItemCfg::Clear()
{
    Vendor_.clear();
    EffectId_.clear();
    VSTVersion_.clear();
    ModulePath_.clear();
    EffectName_.clear();
    Date_.clear();
    Size_ = kZVNUnsetLong;
    VendorVersion_.clear();
    Category_.clear();
}

void CZVNVSTModuleListItemCfg::SetDefaults()
{
    // Nothing has a default.
}

void CZVNVSTModuleListItemCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Vendor", Vendor_);
    dictionary->Add("Effect Id", EffectId_);
    dictionary->Add("VST Version", VSTVersion_);
    dictionary->Add("Module Path", ModulePath_);
    dictionary->Add("Effect Name", EffectName_);
    dictionary->Add("Date", Date_);
    dictionary->Add("Size", Size_);
    dictionary->Add("Vendor Version", VendorVersion_);
    dictionary->Add("Category", Category_);
}
