#pragma once
#include "IZVNAudioFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class PolyphaseResampler;

/** The parts of a sound file that do not touch its format: the track, the
 *  engine's sample rate and block size, renaming and deleting by the track's
 *  "Path". The format side (open, read, write, seek) is the engine's
 *  (CZVNSndFileEngine). [one thread at a time] */
class CZVNAudioFile : public IZVNAudioFile {
public:
    CZVNAudioFile(std::shared_ptr<CZVNAudioTrackCfg> track, double sampleRate, int64_t blockSize);
    ~CZVNAudioFile() override;

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;
    int32_t Rename(const std::string& newName) override;
    /** Removes the file at "Path"; 1 when that fails. */
    int32_t Delete() override;
    std::shared_ptr<CZVNAudioTrackCfg> GetTrack() override { return track_; }
    int32_t Refresh() override { return 0; }
    int32_t GetTrackCopy(CZVNAudioTrackCfg& out) override;
    int32_t SetSampleRate(double rate) override;
    int32_t SetBlockSize(int64_t frames) override;
    double GetSampleRate() override { return sampleRate_; }
    int64_t GetBlockSize() override { return blockSize_; }

protected:
    int32_t mode_ = 0;
    int32_t second_ = 0;
    std::shared_ptr<CZVNAudioTrackCfg> track_;
    double sampleRate_;
    int64_t blockSize_;
    /** One rate converter per channel while the file's rate differs from the engine's. */
    std::map<int32_t, std::unique_ptr<PolyphaseResampler>> resamplers_;
    bool open_ = false;
    /** The path the file is open under; Close renames it to "Path" when they differ. */
    std::string workingPath_;
};
