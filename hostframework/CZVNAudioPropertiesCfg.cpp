#include "CZVNAudioPropertiesCfg.h"

#include "CZVNDictionary.h"

CZVNAudioPropertiesCfg::CZVNAudioPropertiesCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNAudioPropertiesCfg::CZVNAudioPropertiesCfg(const CZVNAudioPropertiesCfg& other)
    : IZVNConfiguration(), SampleRate_(other.SampleRate_), BufferSize_(other.BufferSize_),
      SampleSize_(other.SampleSize_), InputLatency_(other.InputLatency_), OutputLatency_(other.OutputLatency_),
      SampleFormat_(other.SampleFormat_), InputChannels_(other.InputChannels_), OutputChannels_(other.OutputChannels_),
      SupportedSampleRates_(other.SupportedSampleRates_), PreviewChannels_(other.PreviewChannels_)
{
}

CZVNAudioPropertiesCfg::~CZVNAudioPropertiesCfg() = default;

ZVNObjectPtr CZVNAudioPropertiesCfg::Create()
{
    return std::make_shared<CZVNAudioPropertiesCfg>();
}

CZVNAudioPropertiesCfg& CZVNAudioPropertiesCfg::operator=(const CZVNAudioPropertiesCfg& other)
{
    if (this == &other)
        return *this;
    SampleRate_ = other.SampleRate_;
    BufferSize_ = other.BufferSize_;
    SampleSize_ = other.SampleSize_;
    InputLatency_ = other.InputLatency_;
    OutputLatency_ = other.OutputLatency_;
    SampleFormat_ = other.SampleFormat_;
    InputChannels_ = other.InputChannels_;
    OutputChannels_ = other.OutputChannels_;
    SupportedSampleRates_ = other.SupportedSampleRates_;
    PreviewChannels_ = other.PreviewChannels_;
    return *this;
}

void CZVNAudioPropertiesCfg::Clear()
{
    SampleRate_ = kZVNUnsetDouble;
    BufferSize_ = kZVNUnsetLong;
    SampleSize_ = kZVNUnsetLong;
    InputLatency_ = kZVNUnsetLong;
    OutputLatency_ = kZVNUnsetLong;
    InputChannels_.clear();
    OutputChannels_.clear();
    SupportedSampleRates_.clear();
    PreviewChannels_.clear();
}

void CZVNAudioPropertiesCfg::SetDefaults()
{
    SampleRate_ = 44100.0;
    BufferSize_ = 512;
    SampleSize_ = 0;
    // The preview plays on the first two channels; defaulting again must not
    // add them twice.
    PreviewChannels_ = {0, 1};
}

void CZVNAudioPropertiesCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Sample Rate", SampleRate_);
    dictionary->Add("Buffer Size", BufferSize_);
    dictionary->Add("Sample Size", SampleSize_);
    dictionary->Add("Input Latency", InputLatency_);
    dictionary->Add("Output Latency", OutputLatency_);
    dictionary->Add("Sample Format", SampleFormat_);
    dictionary->Add("Input Channels", InputChannels_);
    dictionary->Add("Output Channels", OutputChannels_);
    dictionary->Add("Supported Sample Rates", SupportedSampleRates_);
    dictionary->Add("Preview Channels", PreviewChannels_);
}

bool CZVNAudioPropertiesCfg::operator==(const CZVNAudioPropertiesCfg& other) const
{
    return SampleRate_ == other.SampleRate_ && BufferSize_ == other.BufferSize_ && SampleSize_ == other.SampleSize_ &&
           InputLatency_ == other.InputLatency_ && OutputLatency_ == other.OutputLatency_ &&
           SampleFormat_ == other.SampleFormat_ && InputChannels_ == other.InputChannels_ &&
           OutputChannels_ == other.OutputChannels_ && SupportedSampleRates_ == other.SupportedSampleRates_ &&
           PreviewChannels_ == other.PreviewChannels_;
}
