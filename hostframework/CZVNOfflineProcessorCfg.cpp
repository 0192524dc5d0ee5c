#include "CZVNOfflineProcessorCfg.h"

#include "CZVNDictionary.h"

CZVNOfflineProcessorCfg::CZVNOfflineProcessorCfg()
{
    Clear();
    DeclareAttributes();
}

CZVNOfflineProcessorCfg::~CZVNOfflineProcessorCfg() = default;

ZVNObjectPtr CZVNOfflineProcessorCfg::Create()
{
    return std::make_shared<CZVNOfflineProcessorCfg>();
}

CZVNOfflineProcessorCfg& CZVNOfflineProcessorCfg::operator=(const CZVNOfflineProcessorCfg& other)
{
    if (this == &other)
        return *this;
    SourceFilePath_ = other.SourceFilePath_;
    SampleRate_ = other.SampleRate_;
    BufferSize_ = other.BufferSize_;
    IsProcessing_ = other.IsProcessing_;
    return *this;
}

void CZVNOfflineProcessorCfg::Clear()
{
    SourceFilePath_.clear();
    SampleRate_ = kZVNUnsetDouble;
    BufferSize_ = kZVNUnsetLong;
    IsProcessing_ = boost::logic::indeterminate;
}

void CZVNOfflineProcessorCfg::SetDefaults()
{
    SourceFilePath_.clear();
    SampleRate_ = 44100.0;
    BufferSize_ = 512;
    IsProcessing_ = false;
}

void CZVNOfflineProcessorCfg::DeclareAttributes()
{
    const auto dictionary = GetDictionary();
    dictionary->Add("Source File Path", SourceFilePath_);
    dictionary->Add("Sample Rate", SampleRate_);
    dictionary->Add("Buffer Size", BufferSize_);
    dictionary->Add("Is Processing", IsProcessing_);
}
