#include "CZVNAudioTrackCfg.h"

#include "CZVNDictionary.h"
#include "CZVNAudioMarkersCfg.h"
#include <algorithm>
#include "ZVNConfigCopy.h"

CZVNAudioTrackCfg::CZVNAudioTrackCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNAudioTrackCfg::~CZVNAudioTrackCfg() = default;

ZVNObjectPtr CZVNAudioTrackCfg::Create()
{
    return std::make_shared<CZVNAudioTrackCfg>();
}

CZVNAudioTrackCfg& CZVNAudioTrackCfg::operator=(const CZVNAudioTrackCfg& other)
{
    if (this == &other)
        return *this;
    Name_ = other.Name_;
    Path_ = other.Path_;
    Disabled_ = other.Disabled_;
    Format_ = other.Format_;
    SubFormat_ = other.SubFormat_;
    Artist_ = other.Artist_;
    Album_ = other.Album_;
    Genre_ = other.Genre_;
    Year_ = other.Year_;
    Duration_ = other.Duration_;
    LoopBegin_ = other.LoopBegin_;
    LoopEnd_ = other.LoopEnd_;
    SampleRate_ = other.SampleRate_;
    Channels_ = other.Channels_;
    Samples_ = other.Samples_;
    BitRate_ = other.BitRate_;
    BitDepth_ = other.BitDepth_;
    FileSize_ = other.FileSize_;
    ChannelsVolume_ = other.ChannelsVolume_;
    PersistentID_ = other.PersistentID_;
    Notes_ = other.Notes_;
    zvncfg::CopyInto(Markers_, other.Markers_);
    return *this;
}

void CZVNAudioTrackCfg::Clear()
{
    Name_.clear();
    Path_.clear();
    Disabled_ = boost::logic::indeterminate;
    Format_.clear();
    SubFormat_.clear();
    Artist_.clear();
    Album_.clear();
    Genre_.clear();
    Year_ = kZVNUnsetLong;
    Duration_ = kZVNUnsetDouble;
    LoopBegin_ = kZVNUnsetDouble;
    LoopEnd_ = kZVNUnsetDouble;
    SampleRate_ = kZVNUnsetLong;
    Channels_ = kZVNUnsetLong;
    Samples_ = kZVNUnsetLong;
    BitRate_ = kZVNUnsetLong;
    BitDepth_ = kZVNUnsetLong;
    FileSize_ = kZVNUnsetLong;
    ChannelsVolume_.clear();
    PersistentID_ = kZVNUnsetLong;
    Notes_.clear();
    if (!Markers_)
        Markers_ = std::make_shared<CZVNAudioMarkersCfg>();
    Markers_->Clear();
}

void CZVNAudioTrackCfg::SetDefaults()
{
    Year_ = 2011;
    Duration_ = 0.0;
    LoopBegin_ = 0.0;
    SampleRate_ = 44100;
    Channels_ = 2;
    Samples_ = 0;
    BitRate_ = 1411;
    BitDepth_ = 16;
    FileSize_ = 0;
    PersistentID_ = 0;
    Disabled_ = false;
    Name_.clear();
    Path_.clear();
    Format_ = "WAV (Microsoft)";
    SubFormat_ = "Signed 16 bit PCM";
    Artist_.clear();
    Album_.clear();
    Genre_.clear();
    Notes_.clear();
    LoopEnd_ = Duration_;
    // One volume per channel, replacing what was there (defaulting twice
    // must not double the list).
    ChannelsVolume_.assign(size_t(std::max(Channels_, int32_t(0))), 0.0);
    Markers_->SetDefaults();
}

void CZVNAudioTrackCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Name", Name_);
    dictionary->Add("Path", Path_);
    dictionary->Add("Disabled", Disabled_);
    dictionary->Add("Format", Format_);
    dictionary->Add("SubFormat", SubFormat_);
    dictionary->Add("Artist", Artist_);
    dictionary->Add("Album", Album_);
    dictionary->Add("Genre", Genre_);
    dictionary->Add("Year", Year_);
    dictionary->Add("Duration", Duration_);
    dictionary->Add("Loop Begin", LoopBegin_);
    dictionary->Add("Loop End", LoopEnd_);
    dictionary->Add("Sample Rate", SampleRate_);
    dictionary->Add("Channels", Channels_);
    dictionary->Add("Bit Rate", BitRate_);
    dictionary->Add("Bit Depth", BitDepth_);
    dictionary->Add("File Size", FileSize_);
    dictionary->Add("Samples", Samples_);
    dictionary->Add("Channels Volume", ChannelsVolume_);
    dictionary->Add("Persistent ID", PersistentID_);
    dictionary->Add("Notes", Notes_);
    dictionary->Add("Markers", Markers_, &CZVNAudioMarkersCfg::Create);
}
