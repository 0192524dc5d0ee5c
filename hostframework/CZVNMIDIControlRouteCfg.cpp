#include "CZVNMIDIControlRouteCfg.h"

#include "CZVNDictionary.h"

CZVNMIDIControlRouteCfg::CZVNMIDIControlRouteCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNMIDIControlRouteCfg::~CZVNMIDIControlRouteCfg() = default;

ZVNObjectPtr CZVNMIDIControlRouteCfg::Create()
{
    return std::make_shared<CZVNMIDIControlRouteCfg>();
}

CZVNMIDIControlRouteCfg& CZVNMIDIControlRouteCfg::operator=(const CZVNMIDIControlRouteCfg& other)
{
    if (this == &other)
        return *this;
    TargetAddress_ = other.TargetAddress_;
    Enabled_ = other.Enabled_;
    InputDevice_ = other.InputDevice_;
    ReceiveChannel_ = other.ReceiveChannel_;
    ControlMax_ = other.ControlMax_;
    ControlMin_ = other.ControlMin_;
    ControlledParameter_ = other.ControlledParameter_;
    ControllerNumber_ = other.ControllerNumber_;
    return *this;
}

void CZVNMIDIControlRouteCfg::Clear()
{
    Enabled_ = boost::logic::indeterminate;
    InputDevice_ = kZVNUnsetLong;
    ReceiveChannel_ = kZVNUnsetLong;
    ControlMax_ = kZVNUnsetLong;
    ControlMin_ = kZVNUnsetLong;
    ControlledParameter_ = kZVNUnsetLong;
    ControllerNumber_ = kZVNUnsetLong;
}

void CZVNMIDIControlRouteCfg::SetDefaults()
{
    Enabled_ = true;
    InputDevice_ = -1;
    ReceiveChannel_ = -1;
    ControlMax_ = 127;
    ControlMin_ = 0;
    ControlledParameter_ = 0;
    ControllerNumber_ = 7;
}

void CZVNMIDIControlRouteCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Enabled", Enabled_);
    dictionary->Add("Control Max", ControlMax_);
    dictionary->Add("Control Min", ControlMin_);
    dictionary->Add("Controlled Parameter", ControlledParameter_);
    dictionary->Add("Controller Number", ControllerNumber_);
    dictionary->Add("Input Device", InputDevice_);
    dictionary->Add("Receive Channel", ReceiveChannel_);
    dictionary->Add("Target Address", TargetAddress_);
}
