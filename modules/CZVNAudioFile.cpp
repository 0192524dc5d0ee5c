/*
 * Keeps a sound file's track configuration together with the engine's sample rate and block size,
 * and renames or deletes the file on disk by the track's path. The rate and block size are only
 * stored here and always answer 0.
 */
#include "CZVNAudioFile.h"

#include "CZVNAudioTrackCfg.h"
#include "PolyphaseResampler.h"
#include "ZVNTextUtil.h"

#include <cstdio>

CZVNAudioFile::CZVNAudioFile(std::shared_ptr<CZVNAudioTrackCfg> track, double sampleRate, int64_t blockSize)
    : track_(std::move(track)), sampleRate_(sampleRate), blockSize_(blockSize)
{
}

CZVNAudioFile::~CZVNAudioFile() = default;

int32_t CZVNAudioFile::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    return AnswerQuery(iid, IID_IZVNAudioFile, out);
}

// Renames on disk first and updates the track's name and path only when that worked. The folder
// and extension are kept, so a track at "/a/take.wav" renamed "loop" moves to "/a/loop.wav".
int32_t CZVNAudioFile::Rename(const std::string& newName)
{
    if (!track_ || newName.empty())
        return 1;
    const std::u16string path = Utf8ToWide(track_->GetPath());
    const std::u16string extension = ExtractExtensionW(path);
    std::u16string target = ExtractFolderW(path) + Utf8ToWide(newName);
    if (!extension.empty())
        target += u"." + extension;
    const std::string newPath = WideToUtf8(target);
    // An empty converted path also answers 1, leaving both the file and the track untouched.
    if (newPath.empty() || std::rename(track_->GetPath().c_str(), newPath.c_str()) != 0)
        return 1;
    track_->SetName(newName);
    track_->SetPath(newPath);
    return 0;
}

int32_t CZVNAudioFile::Delete()
{
    if (!track_ || track_->GetPath().empty())
        return 1;
    // The track keeps its path even after a successful removal.
    return std::remove(track_->GetPath().c_str()) == 0 ? 0 : 1;
}

int32_t CZVNAudioFile::GetTrackCopy(CZVNAudioTrackCfg& out)
{
    if (!track_)
        return 1;
    out = *track_;
    return 0;
}

int32_t CZVNAudioFile::SetSampleRate(double rate)
{
    sampleRate_ = rate;
    return 0;
}

int32_t CZVNAudioFile::SetBlockSize(int64_t frames)
{
    blockSize_ = frames;
    return 0;
}
