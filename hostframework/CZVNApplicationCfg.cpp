#include "CZVNApplicationCfg.h"

#include "CZVNDictionary.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgramBankCfg.h"
#include "ZVNConfigCopy.h"

CZVNApplicationCfg::CZVNApplicationCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNApplicationCfg::~CZVNApplicationCfg() = default;

ZVNObjectPtr CZVNApplicationCfg::Create()
{
    return std::make_shared<CZVNApplicationCfg>();
}

CZVNApplicationCfg& CZVNApplicationCfg::operator=(const CZVNApplicationCfg& other)
{
    if (this == &other)
        return *this;
    zvncfg::CopyInto(Preferences_, other.Preferences_);
    zvncfg::CopyInto(ProgramBank_, other.ProgramBank_);
    return *this;
}

void CZVNApplicationCfg::Clear()
{
    if (!Preferences_)
        Preferences_ = std::make_shared<CZVNPreferencesCfg>();
    if (!ProgramBank_)
        ProgramBank_ = std::make_shared<CZVNProgramBankCfg>();
    ProgramBank_->Clear();
    Preferences_->Clear();
}

void CZVNApplicationCfg::SetDefaults()
{
    Preferences_->SetDefaults();
    ProgramBank_->SetDefaults();
}

void CZVNApplicationCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Preferences", Preferences_, &CZVNPreferencesCfg::Create);
    dictionary->Add("Program Bank", ProgramBank_, &CZVNProgramBankCfg::Create);
}
