#include "CZVNGeneralAppCfg.h"

#include "CZVNDictionary.h"

CZVNGeneralAppCfg::CZVNGeneralAppCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNGeneralAppCfg::~CZVNGeneralAppCfg() = default;

ZVNObjectPtr CZVNGeneralAppCfg::Create()
{
    return std::make_shared<CZVNGeneralAppCfg>();
}

CZVNGeneralAppCfg& CZVNGeneralAppCfg::operator=(const CZVNGeneralAppCfg& other)
{
    if (this == &other)
        return *this;
    KnobMode_ = other.KnobMode_;
    StartProcessing_ = other.StartProcessing_;
    ReopenLastProgram_ = other.ReopenLastProgram_;
    CurrentProgram_ = other.CurrentProgram_;
    LastProgramBankPath_ = other.LastProgramBankPath_;
    ProgramBanksDirectory_ = other.ProgramBanksDirectory_;
    AudioDirectory_ = other.AudioDirectory_;
    return *this;
}

void CZVNGeneralAppCfg::Clear()
{
    KnobMode_ = kZVNUnsetLong;
    StartProcessing_ = boost::logic::indeterminate;
    ReopenLastProgram_ = boost::logic::indeterminate;
    CurrentProgram_ = kZVNUnsetLong;
    LastProgramBankPath_.clear();
    ProgramBanksDirectory_.clear();
    AudioDirectory_.clear();
}

void CZVNGeneralAppCfg::SetDefaults()
{
    KnobMode_ = 0;
    StartProcessing_ = false;
    ReopenLastProgram_ = true;
}

void CZVNGeneralAppCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Knob Mode", KnobMode_);
    dictionary->Add("Start Processing", StartProcessing_);
    dictionary->Add("Reopen Last Program", ReopenLastProgram_);
    dictionary->Add("Current Program", CurrentProgram_);
    dictionary->Add("Last Program Bank Path", LastProgramBankPath_);
    dictionary->Add("Program Banks Directory", ProgramBanksDirectory_);
    dictionary->Add("Audio Directory", AudioDirectory_);
}
