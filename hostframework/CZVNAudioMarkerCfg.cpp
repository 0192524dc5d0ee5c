#include "CZVNAudioMarkerCfg.h"

#include "CZVNDictionary.h"

CZVNAudioMarkerCfg::CZVNAudioMarkerCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNAudioMarkerCfg::~CZVNAudioMarkerCfg() = default;

ZVNObjectPtr CZVNAudioMarkerCfg::Create()
{
    return std::make_shared<CZVNAudioMarkerCfg>();
}

CZVNAudioMarkerCfg& CZVNAudioMarkerCfg::operator=(const CZVNAudioMarkerCfg& other)
{
    if (this == &other)
        return *this;
    Name_ = other.Name_;
    Time_ = other.Time_;
    return *this;
}

void CZVNAudioMarkerCfg::Clear()
{
    Name_.clear();
    Time_ = kZVNUnsetDouble;
}

void CZVNAudioMarkerCfg::SetDefaults()
{
    Time_ = 0.0;
}

void CZVNAudioMarkerCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Name", Name_);
    dictionary->Add("Time", Time_);
}
