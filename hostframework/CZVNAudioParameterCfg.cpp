#include "CZVNAudioParameterCfg.h"

#include "CZVNDictionary.h"

CZVNAudioParameterCfg::CZVNAudioParameterCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNAudioParameterCfg::~CZVNAudioParameterCfg() = default;

ZVNObjectPtr CZVNAudioParameterCfg::Create()
{
    return std::make_shared<CZVNAudioParameterCfg>();
}

CZVNAudioParameterCfg& CZVNAudioParameterCfg::operator=(const CZVNAudioParameterCfg& other)
{
    if (this == &other)
        return *this;
    DefaultValue_ = other.DefaultValue_;
    Value_ = other.Value_;
    MinValue_ = other.MinValue_;
    MaxValue_ = other.MaxValue_;
    Step_ = other.Step_;
    ShortName_ = other.ShortName_;
    Units_ = other.Units_;
    Name_ = other.Name_;
    ControlType_ = other.ControlType_;
    Curve_ = other.Curve_;
    Group_ = other.Group_;
    ReadOnly_ = other.ReadOnly_;
    return *this;
}

void CZVNAudioParameterCfg::Clear()
{
    DefaultValue_ = kZVNUnsetDouble;
    Value_ = kZVNUnsetDouble;
    MinValue_ = kZVNUnsetDouble;
    MaxValue_ = kZVNUnsetDouble;
    Step_ = kZVNUnsetDouble;
    ShortName_.clear();
    Units_.clear();
    Name_.clear();
    ControlType_ = kZVNUnsetLong;
    Curve_ = kZVNUnsetLong;
    Group_ = kZVNUnsetLong;
    ReadOnly_ = boost::logic::indeterminate;
}

void CZVNAudioParameterCfg::SetDefaults()
{
    // Nothing has a default.
}

void CZVNAudioParameterCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Default Value", DefaultValue_);
    dictionary->Add("Value", Value_);
    dictionary->Add("Min Value", MinValue_);
    dictionary->Add("Max Value", MaxValue_);
    dictionary->Add("Step", Step_);
    dictionary->Add("Short Name", ShortName_);
    dictionary->Add("Units", Units_);
    dictionary->Add("Name", Name_);
    dictionary->Add("Control Type", ControlType_);
    dictionary->Add("Curve", Curve_);
    dictionary->Add("Group", Group_);
    dictionary->Add("Read Only", ReadOnly_);
}
