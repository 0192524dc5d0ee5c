#include "CZVNProgramBankCfg.h"

#include "CZVNDictionary.h"
#include "CZVNBankInfoCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNConfigCopy.h"

CZVNProgramBankCfg::CZVNProgramBankCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNProgramBankCfg::~CZVNProgramBankCfg() = default;

ZVNObjectPtr CZVNProgramBankCfg::Create()
{
    return std::make_shared<CZVNProgramBankCfg>();
}

CZVNProgramBankCfg& CZVNProgramBankCfg::operator=(const CZVNProgramBankCfg& other)
{
    if (this == &other)
        return *this;
    zvncfg::CopyInto(BankInfo_, other.BankInfo_);
    Programs_ = zvncfg::DeepCopy<CZVNProgramCfg>(other.Programs_);
    return *this;
}

void CZVNProgramBankCfg::Clear()
{
    if (!BankInfo_)
        BankInfo_ = std::make_shared<CZVNBankInfoCfg>();
    BankInfo_->Clear();
    Programs_.clear();
}

void CZVNProgramBankCfg::SetDefaults()
{
    BankInfo_->SetDefaults();
}

void CZVNProgramBankCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Bank Info", BankInfo_, &CZVNBankInfoCfg::Create);
    dictionary->Add("Program", Programs_, &CZVNProgramCfg::Create);
}
