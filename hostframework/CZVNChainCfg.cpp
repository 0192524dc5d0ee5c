#include "CZVNChainCfg.h"

#include "CZVNDictionary.h"

CZVNChainCfg::CZVNChainCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNChainCfg::~CZVNChainCfg() = default;

ZVNObjectPtr CZVNChainCfg::Create()
{
    return std::make_shared<CZVNChainCfg>();
}

CZVNChainCfg& CZVNChainCfg::operator=(const CZVNChainCfg& other)
{
    if (this == &other)
        return *this;
    ChainName_ = other.ChainName_;
    ChainType_ = other.ChainType_;
    ContentID_ = other.ContentID_;
    Solo_ = other.Solo_;
    Mute_ = other.Mute_;
    Link_ = other.Link_;
    MetersEnabled_ = other.MetersEnabled_;
    Pan_ = other.Pan_;
    ChannelNames_ = other.ChannelNames_;
    InputChannelsSetup_ = other.InputChannelsSetup_;
    OutputChannelsSetup_ = other.OutputChannelsSetup_;
    InputLevels_ = other.InputLevels_;
    OutputLevels_ = other.OutputLevels_;
    ChannelsMute_ = other.ChannelsMute_;
    return *this;
}

void CZVNChainCfg::Clear()
{
    ContentID_ = kZVNUnsetLong;
    Solo_ = boost::logic::indeterminate;
    Mute_ = boost::logic::indeterminate;
    Link_ = boost::logic::indeterminate;
    MetersEnabled_ = boost::logic::indeterminate;
    Pan_ = kZVNUnsetDouble;
    ChannelNames_.clear();
    InputChannelsSetup_.clear();
    OutputChannelsSetup_.clear();
    InputLevels_.clear();
    OutputLevels_.clear();
    ChannelsMute_.clear();
}

void CZVNChainCfg::SetDefaults()
{
    ContentID_ = 0;
    Solo_ = false;
    Mute_ = false;
    Link_ = false;
    MetersEnabled_ = true;
    Pan_ = 0.0;
    ChannelNames_.clear();
    InputChannelsSetup_.clear();
    OutputChannelsSetup_.clear();
    InputLevels_.clear();
    OutputLevels_.clear();
    ChannelsMute_.clear();
}

void CZVNChainCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Chain Name", ChainName_);
    dictionary->Add("Chain Type", ChainType_);
    dictionary->Add("Content ID", ContentID_);
    dictionary->Add("Solo", Solo_);
    dictionary->Add("Mute", Mute_);
    dictionary->Add("Link", Link_);
    dictionary->Add("Meters Enabled", MetersEnabled_);
    dictionary->Add("Pan", Pan_);
    dictionary->Add("Input Channels Setup", InputChannelsSetup_);
    dictionary->Add("Output Channels Setup", OutputChannelsSetup_);
    dictionary->Add("Input Levels", InputLevels_);
    dictionary->Add("Output Levels", OutputLevels_);
    dictionary->Add("Channel Names", ChannelNames_);
    dictionary->Add("Channels Mute", ChannelsMute_);
}
