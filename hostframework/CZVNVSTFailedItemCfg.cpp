#include "CZVNVSTFailedItemCfg.h"

#include "CZVNDictionary.h"

CZVNVSTFailedItemCfg::CZVNVSTFailedItemCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNVSTFailedItemCfg::~CZVNVSTFailedItemCfg() = default;

ZVNObjectPtr CZVNVSTFailedItemCfg::Create()
{
    return std::make_shared<CZVNVSTFailedItemCfg>();
}

CZVNVSTFailedItemCfg& CZVNVSTFailedItemCfg::operator=(const CZVNVSTFailedItemCfg& other)
{
    if (this == &other)
        return *this;
    ModulePath_ = other.ModulePath_;
    Date_ = other.Date_;
    Size_ = other.Size_;
    Reason_ = other.Reason_;
    return *this;
}

void CZVNVSTFailedItemCfg::Clear()
{
    ModulePath_.clear();
    Date_.clear();
    Size_ = kZVNUnsetLong;
    Reason_.clear();
}

void CZVNVSTFailedItemCfg::SetDefaults()
{
    // Nothing has a default.
}

void CZVNVSTFailedItemCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Module Path", ModulePath_);
    dictionary->Add("Date", Date_);
    dictionary->Add("Size", Size_);
    dictionary->Add("Reason", Reason_);
}
