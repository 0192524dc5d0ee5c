#include "CZVNAudioMarkersCfg.h"

#include "CZVNDictionary.h"
#include "CZVNAudioMarkerCfg.h"
#include "ZVNConfigCopy.h"

CZVNAudioMarkersCfg::CZVNAudioMarkersCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNAudioMarkersCfg::~CZVNAudioMarkersCfg() = default;

ZVNObjectPtr CZVNAudioMarkersCfg::Create()
{
    return std::make_shared<CZVNAudioMarkersCfg>();
}

CZVNAudioMarkersCfg& CZVNAudioMarkersCfg::operator=(const CZVNAudioMarkersCfg& other)
{
    if (this == &other)
        return *this;
    Markers_ = zvncfg::DeepCopy<CZVNAudioMarkerCfg>(other.Markers_);
    return *this;
}

void CZVNAudioMarkersCfg::Clear()
{
    Markers_.clear();
}

void CZVNAudioMarkersCfg::SetDefaults()
{
    Markers_.clear();
}

void CZVNAudioMarkersCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Marker", Markers_, &CZVNAudioMarkerCfg::Create);
}
