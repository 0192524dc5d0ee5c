#include "CZVNMIDINoteRoutesCfg.h"

#include "CZVNDictionary.h"
#include "CZVNMIDINoteRouteCfg.h"
#include "ZVNConfigCopy.h"

CZVNMIDINoteRoutesCfg::CZVNMIDINoteRoutesCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNMIDINoteRoutesCfg::~CZVNMIDINoteRoutesCfg() = default;

ZVNObjectPtr CZVNMIDINoteRoutesCfg::Create()
{
    return std::make_shared<CZVNMIDINoteRoutesCfg>();
}

CZVNMIDINoteRoutesCfg& CZVNMIDINoteRoutesCfg::operator=(const CZVNMIDINoteRoutesCfg& other)
{
    if (this == &other)
        return *this;
    Routes_ = zvncfg::DeepCopy<CZVNMIDINoteRouteCfg>(other.Routes_);
    return *this;
}

void CZVNMIDINoteRoutesCfg::Clear()
{
    Routes_.clear();
}

void CZVNMIDINoteRoutesCfg::SetDefaults()
{
    Routes_.clear();
}

void CZVNMIDINoteRoutesCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Route", Routes_, &CZVNMIDINoteRouteCfg::Create);
}
