#include "CZVNChainContentsCfg.h"

#include "CZVNDictionary.h"
#include "CZVNChainContentCfg.h"
#include "ZVNConfigCopy.h"

CZVNChainContentsCfg::CZVNChainContentsCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNChainContentsCfg::~CZVNChainContentsCfg() = default;

ZVNObjectPtr CZVNChainContentsCfg::Create()
{
    return std::make_shared<CZVNChainContentsCfg>();
}

CZVNChainContentsCfg& CZVNChainContentsCfg::operator=(const CZVNChainContentsCfg& other)
{
    if (this == &other)
        return *this;
    ChainContent_ = zvncfg::DeepCopy<CZVNChainContentCfg>(other.ChainContent_);
    return *this;
}

void CZVNChainContentsCfg::Clear()
{
    ChainContent_.clear();
}

void CZVNChainContentsCfg::SetDefaults()
{
    ChainContent_.clear();
}

void CZVNChainContentsCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Chain Content", ChainContent_, &CZVNChainContentCfg::Create);
}
