#include "CZVNASIOCfg.h"

#include "CZVNDictionary.h"
#include "CZVNAudioPropertiesCfg.h"
#include "ZVNConfigCopy.h"

CZVNASIOCfg::CZVNASIOCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNASIOCfg::~CZVNASIOCfg() = default;

ZVNObjectPtr CZVNASIOCfg::Create()
{
    return std::make_shared<CZVNASIOCfg>();
}

CZVNASIOCfg& CZVNASIOCfg::operator=(const CZVNASIOCfg& other)
{
    if (this == &other)
        return *this;
    CurrentDriverName_ = other.CurrentDriverName_;
    Running_ = other.Running_;
    zvncfg::CopyInto(AudioProperties_, other.AudioProperties_);
    DriverNames_ = other.DriverNames_;
    return *this;
}

void CZVNASIOCfg::Clear()
{
    Running_ = boost::logic::indeterminate;
    CurrentDriverName_.clear();
    if (!AudioProperties_)
        AudioProperties_ = std::make_shared<CZVNAudioPropertiesCfg>();
    DriverNames_.clear();
    AudioProperties_->Clear();
}

void CZVNASIOCfg::SetDefaults()
{
    AudioProperties_->SetDefaults();
}

void CZVNASIOCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Current Driver Name", CurrentDriverName_);
    dictionary->Add("Running", Running_);
    dictionary->Add("Driver Names", DriverNames_);
    dictionary->Add("Audio Properties", AudioProperties_, &CZVNAudioPropertiesCfg::Create);
}
