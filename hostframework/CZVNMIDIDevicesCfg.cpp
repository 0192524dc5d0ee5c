#include "CZVNMIDIDevicesCfg.h"

#include "CZVNDictionary.h"
#include "CZVNMIDIDeviceCfg.h"
#include "ZVNConfigCopy.h"

CZVNMIDIDevicesCfg::CZVNMIDIDevicesCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNMIDIDevicesCfg::CZVNMIDIDevicesCfg(const CZVNMIDIDevicesCfg& other) : IZVNConfiguration(), Devices_(other.Devices_)
{
}

CZVNMIDIDevicesCfg::~CZVNMIDIDevicesCfg() = default;

ZVNObjectPtr CZVNMIDIDevicesCfg::Create()
{
    return std::make_shared<CZVNMIDIDevicesCfg>();
}

CZVNMIDIDevicesCfg& CZVNMIDIDevicesCfg::operator=(const CZVNMIDIDevicesCfg& other)
{
    if (this == &other)
        return *this;
    Devices_ = zvncfg::DeepCopy<CZVNMIDIDeviceCfg>(other.Devices_);
    return *this;
}

void CZVNMIDIDevicesCfg::Clear()
{
    Devices_.clear();
}

void CZVNMIDIDevicesCfg::SetDefaults()
{
    // Nothing has a default.
}

void CZVNMIDIDevicesCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Device", Devices_, &CZVNMIDIDeviceCfg::Create);
}
