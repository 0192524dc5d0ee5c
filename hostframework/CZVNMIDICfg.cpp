#include "CZVNMIDICfg.h"

#include "CZVNDictionary.h"
#include "CZVNMIDIDevicesCfg.h"
#include "ZVNConfigCopy.h"

CZVNMIDICfg::CZVNMIDICfg()
{
    Clear();
    Running_ = false;
    DeclareAttributes();
}

CZVNMIDICfg::~CZVNMIDICfg() = default;

ZVNObjectPtr CZVNMIDICfg::Create()
{
    return std::make_shared<CZVNMIDICfg>();
}

CZVNMIDICfg& CZVNMIDICfg::operator=(const CZVNMIDICfg& other)
{
    if (this == &other)
        return *this;
    Tempo_ = other.Tempo_;
    MidiInputsEnabled_ = other.MidiInputsEnabled_;
    MidiOutputsEnabled_ = other.MidiOutputsEnabled_;
    LearnOn_ = other.LearnOn_;
    Running_ = other.Running_;
    SynchronizationOn_ = other.SynchronizationOn_;
    SyncDeviceName_ = other.SyncDeviceName_;
    zvncfg::CopyInto(MIDIInputs_, other.MIDIInputs_);
    zvncfg::CopyInto(MIDIOutputs_, other.MIDIOutputs_);
    return *this;
}

void CZVNMIDICfg::Clear()
{
    Tempo_ = kZVNUnsetDouble;
    MidiInputsEnabled_ = boost::logic::indeterminate;
    MidiOutputsEnabled_ = boost::logic::indeterminate;
    LearnOn_ = boost::logic::indeterminate;
    Running_ = boost::logic::indeterminate;
    SynchronizationOn_ = boost::logic::indeterminate;
    if (!MIDIInputs_)
        MIDIInputs_ = std::make_shared<CZVNMIDIDevicesCfg>();
    MIDIInputs_->Clear();
    if (!MIDIOutputs_)
        MIDIOutputs_ = std::make_shared<CZVNMIDIDevicesCfg>();
    MIDIOutputs_->Clear();
}

void CZVNMIDICfg::SetDefaults()
{
    Tempo_ = 120.0;
    MidiInputsEnabled_ = false;
    MidiOutputsEnabled_ = false;
    LearnOn_ = false;
    Running_ = false;
    SynchronizationOn_ = false;
    MIDIInputs_->SetDefaults();
    MIDIOutputs_->SetDefaults();
}

void CZVNMIDICfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Tempo", Tempo_);
    dictionary->Add("Midi Inputs Enabled", MidiInputsEnabled_);
    dictionary->Add("Midi Outputs Enabled", MidiOutputsEnabled_);
    dictionary->Add("Synchronization On", SynchronizationOn_);
    dictionary->Add("Learn On", LearnOn_);
    dictionary->Add("Sync Device Name", SyncDeviceName_);
    dictionary->Add("MIDI Inputs", MIDIInputs_, &CZVNMIDIDevicesCfg::Create);
    dictionary->Add("MIDI Outputs", MIDIOutputs_, &CZVNMIDIDevicesCfg::Create);
}
