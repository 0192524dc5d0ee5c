#include "CZVNStateCfg.h"

#include "CZVNDictionary.h"

CZVNStateCfg::CZVNStateCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNStateCfg::~CZVNStateCfg() = default;

ZVNObjectPtr CZVNStateCfg::Create()
{
    return std::make_shared<CZVNStateCfg>();
}

CZVNStateCfg& CZVNStateCfg::operator=(const CZVNStateCfg& other)
{
    if (this == &other)
        return *this;
    State_ = other.State_;
    return *this;
}

void CZVNStateCfg::Clear()
{
    State_.clear();
}

void CZVNStateCfg::SetDefaults()
{
    State_.clear();
}

void CZVNStateCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("State", State_);
}
