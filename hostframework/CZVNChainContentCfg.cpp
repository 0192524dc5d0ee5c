#include "CZVNChainContentCfg.h"

#include "CZVNDictionary.h"
#include "CZVNEffectModuleCfg.h"
#include "ZVNConfigCopy.h"

CZVNChainContentCfg::CZVNChainContentCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNChainContentCfg::~CZVNChainContentCfg() = default;

ZVNObjectPtr CZVNChainContentCfg::Create()
{
    return std::make_shared<CZVNChainContentCfg>();
}

CZVNChainContentCfg& CZVNChainContentCfg::operator=(const CZVNChainContentCfg& other)
{
    if (this == &other)
        return *this;
    Name_ = other.Name_;
    EffectModules_ = zvncfg::DeepCopy<CZVNEffectModuleCfg>(other.EffectModules_);
    ApplicationId_ = other.ApplicationId_;
    return *this;
}

void CZVNChainContentCfg::Clear()
{
    Name_.clear();
    EffectModules_.clear();
    ApplicationId_.clear();
}

void CZVNChainContentCfg::SetDefaults()
{
    for (auto& [index, entry] : EffectModules_)
        if (entry)
            std::static_pointer_cast<IZVNConfiguration>(entry)->SetDefaults();
}

void CZVNChainContentCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Name", Name_);
    dictionary->Add("Application Id", ApplicationId_);
    dictionary->Add("Effect Module", EffectModules_, &CZVNEffectModuleCfg::Create);
}
