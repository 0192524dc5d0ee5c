#include "CZVNMIDIDeviceCfg.h"

#include "CZVNDictionary.h"

CZVNMIDIDeviceCfg::CZVNMIDIDeviceCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNMIDIDeviceCfg::~CZVNMIDIDeviceCfg() = default;

ZVNObjectPtr CZVNMIDIDeviceCfg::Create()
{
    return std::make_shared<CZVNMIDIDeviceCfg>();
}

CZVNMIDIDeviceCfg& CZVNMIDIDeviceCfg::operator=(const CZVNMIDIDeviceCfg& other)
{
    if (this == &other)
        return *this;
    DeviceName_ = other.DeviceName_;
    Enabled_ = other.Enabled_;
    DeviceTempo_ = other.DeviceTempo_;
    return *this;
}

void CZVNMIDIDeviceCfg::Clear()
{
    DeviceName_.clear();
    Enabled_ = boost::logic::indeterminate;
    DeviceTempo_ = kZVNUnsetDouble;
}

void CZVNMIDIDeviceCfg::SetDefaults()
{
    Enabled_ = true;
    DeviceTempo_ = 120.0;
}

void CZVNMIDIDeviceCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Device Name", DeviceName_);
    dictionary->Add("Enabled", Enabled_);
    dictionary->Add("Device Tempo", DeviceTempo_);
}
