#include "CZVNNetworkCfg.h"

#include "CZVNDictionary.h"

CZVNNetworkCfg::CZVNNetworkCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNNetworkCfg::~CZVNNetworkCfg() = default;

ZVNObjectPtr CZVNNetworkCfg::Create()
{
    return std::make_shared<CZVNNetworkCfg>();
}

CZVNNetworkCfg& CZVNNetworkCfg::operator=(const CZVNNetworkCfg& other)
{
    if (this == &other)
        return *this;
    ServerEnabled_ = other.ServerEnabled_;
    ServerIPAddress_ = other.ServerIPAddress_;
    ServerPort_ = other.ServerPort_;
    return *this;
}

void CZVNNetworkCfg::Clear()
{
    ServerEnabled_ = boost::logic::indeterminate;
    ServerIPAddress_.clear();
    ServerPort_ = kZVNUnsetLong;
}

void CZVNNetworkCfg::SetDefaults()
{
    ServerEnabled_ = false;
    ServerIPAddress_ = "127.0.0.1";
    ServerPort_ = 5001;
}

void CZVNNetworkCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Server Enabled", ServerEnabled_);
    dictionary->Add("Server IP Address", ServerIPAddress_);
    dictionary->Add("Server Port", ServerPort_);
}
