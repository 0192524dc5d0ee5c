#include "CZVNMIDINoteRouteCfg.h"

#include "CZVNDictionary.h"

CZVNMIDINoteRouteCfg::CZVNMIDINoteRouteCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNMIDINoteRouteCfg::~CZVNMIDINoteRouteCfg() = default;

ZVNObjectPtr CZVNMIDINoteRouteCfg::Create()
{
    return std::make_shared<CZVNMIDINoteRouteCfg>();
}

CZVNMIDINoteRouteCfg& CZVNMIDINoteRouteCfg::operator=(const CZVNMIDINoteRouteCfg& other)
{
    if (this == &other)
        return *this;
    TargetAddress_ = other.TargetAddress_;
    Enabled_ = other.Enabled_;
    InputDevice_ = other.InputDevice_;
    ReceiveChannel_ = other.ReceiveChannel_;
    SendChannel_ = other.SendChannel_;
    AllowAfterTouch_ = other.AllowAfterTouch_;
    AllowControlChange_ = other.AllowControlChange_;
    AllowPitchBend_ = other.AllowPitchBend_;
    AllowProgramChange_ = other.AllowProgramChange_;
    AllowSustain_ = other.AllowSustain_;
    AllowSystemMessages_ = other.AllowSystemMessages_;
    HiNoteLimit_ = other.HiNoteLimit_;
    LowNoteLimit_ = other.LowNoteLimit_;
    HiVelocityLimit_ = other.HiVelocityLimit_;
    LowVelocityLimit_ = other.LowVelocityLimit_;
    NoteTranspose_ = other.NoteTranspose_;
    VeloTransform_ = other.VeloTransform_;
    ProgramChange_ = other.ProgramChange_;
    return *this;
}

void CZVNMIDINoteRouteCfg::Clear()
{
    Enabled_ = boost::logic::indeterminate;
    InputDevice_ = kZVNUnsetLong;
    ReceiveChannel_ = kZVNUnsetLong;
    SendChannel_ = kZVNUnsetLong;
    AllowAfterTouch_ = boost::logic::indeterminate;
    AllowControlChange_ = boost::logic::indeterminate;
    AllowPitchBend_ = boost::logic::indeterminate;
    AllowProgramChange_ = boost::logic::indeterminate;
    AllowSustain_ = boost::logic::indeterminate;
    AllowSystemMessages_ = boost::logic::indeterminate;
    HiNoteLimit_ = kZVNUnsetLong;
    LowNoteLimit_ = kZVNUnsetLong;
    HiVelocityLimit_ = kZVNUnsetLong;
    LowVelocityLimit_ = kZVNUnsetLong;
    NoteTranspose_ = kZVNUnsetLong;
    VeloTransform_ = kZVNUnsetLong;
    ProgramChange_ = kZVNUnsetLong;
}

void CZVNMIDINoteRouteCfg::SetDefaults()
{
    Enabled_ = true;
    InputDevice_ = -1;
    ReceiveChannel_ = -1;
    SendChannel_ = -1;
    AllowAfterTouch_ = false;
    AllowControlChange_ = false;
    AllowPitchBend_ = false;
    AllowProgramChange_ = false;
    AllowSustain_ = false;
    AllowSystemMessages_ = false;
    HiNoteLimit_ = 127;
    LowNoteLimit_ = 0;
    HiVelocityLimit_ = 127;
    LowVelocityLimit_ = 0;
    NoteTranspose_ = 0;
    VeloTransform_ = 0;
    ProgramChange_ = -1;
}

void CZVNMIDINoteRouteCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Enabled", Enabled_);
    dictionary->Add("Allow AfterTouch", AllowAfterTouch_);
    dictionary->Add("Allow Control Change", AllowControlChange_);
    dictionary->Add("Allow Pitch Bend", AllowPitchBend_);
    dictionary->Add("Allow Program Change", AllowProgramChange_);
    dictionary->Add("Allow Sustain", AllowSustain_);
    dictionary->Add("Allow System Messages", AllowSystemMessages_);
    dictionary->Add("Hi Note Limit", HiNoteLimit_);
    dictionary->Add("Low Note Limit", LowNoteLimit_);
    dictionary->Add("Hi Velocity Limit", HiVelocityLimit_);
    dictionary->Add("Low Velocity Limit", LowVelocityLimit_);
    dictionary->Add("Input Device", InputDevice_);
    dictionary->Add("Note Transpose", NoteTranspose_);
    dictionary->Add("Velo Transform", VeloTransform_);
    dictionary->Add("Program Change", ProgramChange_);
    dictionary->Add("Receive Channel", ReceiveChannel_);
    dictionary->Add("Send Channel", SendChannel_);
}
