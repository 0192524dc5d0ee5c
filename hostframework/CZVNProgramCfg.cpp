#include "CZVNProgramCfg.h"

#include "CZVNDictionary.h"
#include "CZVNChainContentsCfg.h"
#include "CZVNChainsCfg.h"
#include "CZVNMIDIRoutesCfg.h"
#include "ZVNConfigCopy.h"

CZVNProgramCfg::CZVNProgramCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNProgramCfg::~CZVNProgramCfg() = default;

ZVNObjectPtr CZVNProgramCfg::Create()
{
    return std::make_shared<CZVNProgramCfg>();
}

CZVNProgramCfg& CZVNProgramCfg::operator=(const CZVNProgramCfg& other)
{
    if (this == &other)
        return *this;
    zvncfg::CopyInto(MIDIRoutes_, other.MIDIRoutes_);
    ProgramName_ = other.ProgramName_;
    zvncfg::CopyInto(ChainConfigs_, other.ChainConfigs_);
    zvncfg::CopyInto(ChainContents_, other.ChainContents_);
    IDApplication_ = other.IDApplication_;
    IDDataFormat_ = other.IDDataFormat_;
    ProgramTempo_ = other.ProgramTempo_;
    ProgramLocked_ = other.ProgramLocked_;
    StoredBy_ = other.StoredBy_;
    return *this;
}

void CZVNProgramCfg::Clear()
{
    if (!MIDIRoutes_)
        MIDIRoutes_ = std::make_shared<CZVNMIDIRoutesCfg>();
    MIDIRoutes_->Clear();
    ProgramName_.clear();
    IDApplication_.clear();
    IDDataFormat_.clear();
    StoredBy_.clear();
    ProgramTempo_ = kZVNUnsetLong;
    ProgramLocked_ = boost::logic::indeterminate;
    if (!ChainConfigs_)
        ChainConfigs_ = std::make_shared<CZVNChainsCfg>();
    ChainConfigs_->Clear();
    if (!ChainContents_)
        ChainContents_ = std::make_shared<CZVNChainContentsCfg>();
    ChainContents_->Clear();
}

void CZVNProgramCfg::SetDefaults()
{
    ProgramTempo_ = 120;
    ProgramLocked_ = false;
    StoredBy_ = "deVarro-100-Win";
    IDApplication_ = "deVarro-100-Win";
    IDDataFormat_ = "ZVNX-200";
    ProgramName_.clear();
    MIDIRoutes_->SetDefaults();
    ChainConfigs_->SetDefaults();
    ChainContents_->SetDefaults();
}

void CZVNProgramCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Program Name", ProgramName_);
    dictionary->Add("Chain Configs", ChainConfigs_, &CZVNChainsCfg::Create);
    dictionary->Add("Chain Contents", ChainContents_, &CZVNChainContentsCfg::Create);
    dictionary->Add("ID Application", IDApplication_);
    dictionary->Add("ID Data Format", IDDataFormat_);
    dictionary->Add("MIDI Routes", MIDIRoutes_, &CZVNMIDIRoutesCfg::Create);
    dictionary->Add("Program Tempo", ProgramTempo_);
    dictionary->Add("Program Locked", ProgramLocked_);
    dictionary->Add("Stored By", StoredBy_);
}
