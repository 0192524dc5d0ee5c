#include "CZVNPreferencesCfg.h"

#include "CZVNDictionary.h"
#include "CZVNASIOCfg.h"
#include "CZVNGeneralAppCfg.h"
#include "CZVNMIDICfg.h"
#include "CZVNNetworkCfg.h"
#include "CZVNOfflineProcessorCfg.h"
#include "CZVNProgramCfg.h"
#include "CZVNStateCfg.h"
#include "CZVNTrackingToolCfg.h"
#include "CZVNVSTHostCfg.h"
#include "ZVNConfigCopy.h"

CZVNPreferencesCfg::CZVNPreferencesCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNPreferencesCfg::~CZVNPreferencesCfg() = default;

ZVNObjectPtr CZVNPreferencesCfg::Create()
{
    return std::make_shared<CZVNPreferencesCfg>();
}

CZVNPreferencesCfg& CZVNPreferencesCfg::operator=(const CZVNPreferencesCfg& other)
{
    if (this == &other)
        return *this;
    zvncfg::CopyInto(GeneralPreferences_, other.GeneralPreferences_);
    zvncfg::CopyInto(ASIOHostConfiguration_, other.ASIOHostConfiguration_);
    zvncfg::CopyInto(MIDIInterfaceConfiguration_, other.MIDIInterfaceConfiguration_);
    zvncfg::CopyInto(VSTHostConfiguration_, other.VSTHostConfiguration_);
    zvncfg::CopyInto(CurrentProgram_, other.CurrentProgram_);
    zvncfg::CopyInto(NetworkConfiguration_, other.NetworkConfiguration_);
    zvncfg::CopyInto(TrackingToolConfiguration_, other.TrackingToolConfiguration_);
    zvncfg::CopyInto(OfflineProcessor_, other.OfflineProcessor_);
    zvncfg::CopyInto(ApplicationSpecificState_, other.ApplicationSpecificState_);
    return *this;
}

void CZVNPreferencesCfg::Clear()
{
    if (!GeneralPreferences_)
        GeneralPreferences_ = std::make_shared<CZVNGeneralAppCfg>();
    if (!ASIOHostConfiguration_)
        ASIOHostConfiguration_ = std::make_shared<CZVNASIOCfg>();
    if (!MIDIInterfaceConfiguration_)
        MIDIInterfaceConfiguration_ = std::make_shared<CZVNMIDICfg>();
    if (!VSTHostConfiguration_)
        VSTHostConfiguration_ = std::make_shared<CZVNVSTHostCfg>();
    if (!CurrentProgram_)
        CurrentProgram_ = std::make_shared<CZVNProgramCfg>();
    if (!NetworkConfiguration_)
        NetworkConfiguration_ = std::make_shared<CZVNNetworkCfg>();
    if (!TrackingToolConfiguration_)
        TrackingToolConfiguration_ = std::make_shared<CZVNTrackingToolCfg>();
    if (!OfflineProcessor_)
        OfflineProcessor_ = std::make_shared<CZVNOfflineProcessorCfg>();
    if (!ApplicationSpecificState_)
        ApplicationSpecificState_ = std::make_shared<CZVNStateCfg>();
    GeneralPreferences_->Clear();
    ASIOHostConfiguration_->Clear();
    MIDIInterfaceConfiguration_->Clear();
    VSTHostConfiguration_->Clear();
    CurrentProgram_->Clear();
    NetworkConfiguration_->Clear();
    TrackingToolConfiguration_->Clear();
    OfflineProcessor_->Clear();
    ApplicationSpecificState_->Clear();
}

void CZVNPreferencesCfg::SetDefaults()
{
    GeneralPreferences_->SetDefaults();
    ASIOHostConfiguration_->SetDefaults();
    MIDIInterfaceConfiguration_->SetDefaults();
    VSTHostConfiguration_->SetDefaults();
    CurrentProgram_->SetDefaults();
    NetworkConfiguration_->SetDefaults();
    TrackingToolConfiguration_->SetDefaults();
    OfflineProcessor_->SetDefaults();
    ApplicationSpecificState_->SetDefaults();
}

void CZVNPreferencesCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("General Preferences", GeneralPreferences_, &CZVNGeneralAppCfg::Create);
    dictionary->Add("ASIO Host Configuration", ASIOHostConfiguration_, &CZVNASIOCfg::Create);
    dictionary->Add("MIDI Interface Configuration", MIDIInterfaceConfiguration_, &CZVNMIDICfg::Create);
    dictionary->Add("VST Host Configuration", VSTHostConfiguration_, &CZVNVSTHostCfg::Create);
    dictionary->Add("Current Program", CurrentProgram_, &CZVNProgramCfg::Create);
    dictionary->Add("Network Configuration", NetworkConfiguration_, &CZVNNetworkCfg::Create);
    dictionary->Add("Tracking Tool Configuration", TrackingToolConfiguration_, &CZVNTrackingToolCfg::Create);
    dictionary->Add("Application Specific State", ApplicationSpecificState_, &CZVNStateCfg::Create);
}
