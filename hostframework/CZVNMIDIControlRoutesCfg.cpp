#include "CZVNMIDIControlRoutesCfg.h"

#include "CZVNDictionary.h"
#include "CZVNMIDIControlRouteCfg.h"
#include "ZVNConfigCopy.h"

CZVNMIDIControlRoutesCfg::CZVNMIDIControlRoutesCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNMIDIControlRoutesCfg::~CZVNMIDIControlRoutesCfg() = default;

ZVNObjectPtr CZVNMIDIControlRoutesCfg::Create()
{
    return std::make_shared<CZVNMIDIControlRoutesCfg>();
}

CZVNMIDIControlRoutesCfg& CZVNMIDIControlRoutesCfg::operator=(const CZVNMIDIControlRoutesCfg& other)
{
    if (this == &other)
        return *this;
    Routes_ = zvncfg::DeepCopy<CZVNMIDIControlRouteCfg>(other.Routes_);
    return *this;
}

void CZVNMIDIControlRoutesCfg::Clear()
{
    Routes_.clear();
}

void CZVNMIDIControlRoutesCfg::SetDefaults()
{
    Routes_.clear();
}

void CZVNMIDIControlRoutesCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Route", Routes_, &CZVNMIDIControlRouteCfg::Create);
}
