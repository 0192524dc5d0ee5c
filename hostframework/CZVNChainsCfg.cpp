#include "CZVNChainsCfg.h"

#include "CZVNDictionary.h"
#include "CZVNChainCfg.h"
#include "ZVNConfigCopy.h"

CZVNChainsCfg::CZVNChainsCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNChainsCfg::~CZVNChainsCfg() = default;

ZVNObjectPtr CZVNChainsCfg::Create()
{
    return std::make_shared<CZVNChainsCfg>();
}

CZVNChainsCfg& CZVNChainsCfg::operator=(const CZVNChainsCfg& other)
{
    if (this == &other)
        return *this;
    ChainConfig_ = zvncfg::DeepCopy<CZVNChainCfg>(other.ChainConfig_);
    return *this;
}

void CZVNChainsCfg::Clear()
{
    ChainConfig_.clear();
}

void CZVNChainsCfg::SetDefaults()
{
    ChainConfig_.clear();
}

void CZVNChainsCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Chain Config", ChainConfig_, &CZVNChainCfg::Create);
}
