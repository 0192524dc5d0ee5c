#include "CZVNBankInfoCfg.h"

#include "CZVNDictionary.h"

CZVNBankInfoCfg::CZVNBankInfoCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNBankInfoCfg::~CZVNBankInfoCfg() = default;

ZVNObjectPtr CZVNBankInfoCfg::Create()
{
    return std::make_shared<CZVNBankInfoCfg>();
}

CZVNBankInfoCfg& CZVNBankInfoCfg::operator=(const CZVNBankInfoCfg& other)
{
    if (this == &other)
        return *this;
    Artists_ = other.Artists_;
    Author_ = other.Author_;
    BankName_ = other.BankName_;
    Capacity_ = other.Capacity_;
    Created_ = other.Created_;
    GenreDetail_ = other.GenreDetail_;
    GenreID_ = other.GenreID_;
    GenreName_ = other.GenreName_;
    IDApplication_ = other.IDApplication_;
    IDDataFormat_ = other.IDDataFormat_;
    Notes_ = other.Notes_;
    Locked_ = other.Locked_;
    Required_ = other.Required_;
    Type_ = other.Type_;
    return *this;
}

void CZVNBankInfoCfg::Clear()
{
    Artists_.clear();
    Author_.clear();
    BankName_.clear();
    Capacity_ = kZVNUnsetLong;
    Created_.clear();
    GenreDetail_.clear();
    GenreID_ = kZVNUnsetLong;
    GenreName_.clear();
    IDApplication_.clear();
    IDDataFormat_.clear();
    Notes_.clear();
    Locked_ = boost::logic::indeterminate;
    Required_.clear();
    Type_ = kZVNUnsetLong;
}

void CZVNBankInfoCfg::SetDefaults()
{
    Clear();
}

void CZVNBankInfoCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Artists", Artists_);
    dictionary->Add("Author", Author_);
    dictionary->Add("Bank Name", BankName_);
    dictionary->Add("Capacity", Capacity_);
    dictionary->Add("Created", Created_);
    dictionary->Add("Genre Detail", GenreDetail_);
    dictionary->Add("Genre ID", GenreID_);
    dictionary->Add("Genre Name", GenreName_);
    dictionary->Add("ID Application", IDApplication_);
    dictionary->Add("ID Data Format", IDDataFormat_);
    dictionary->Add("Notes", Notes_);
    dictionary->Add("Locked", Locked_);
    dictionary->Add("Required", Required_);
    dictionary->Add("Type", Type_);
}
