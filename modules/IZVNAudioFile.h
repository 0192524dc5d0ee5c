#pragma once
#include "IZVNUnknown.h"
#include "ZVN_FUID.h"

#include <cstdint>
#include <memory>
#include <string>

class CZVNAudioTrackCfg;
template <class T>
class CZVNAudioBus;

inline const ZVN_FUID IID_IZVNAudioFile{0x6B1E0C93, 0x2A7D4F58, 0x9C41E2B6, 0x0D53A7F1};

/** One sound file described by an audio track configuration: opened for
 *  reading or writing, read and written in blocks of float samples through a
 *  bus, seeked, renamed, closed or deleted. Results are 0 for success and 1
 *  for failure unless said otherwise.
 *
 *  Threads: one thread at a time (the offline processor's worker reads while
 *  the main thread leaves the file alone). */
class IZVNAudioFile : public IZVNUnknown {
public:
    /** Open modes. */
    enum : int32_t { kRead = 1, kWrite = 2, kReadWrite = 3 };
    /** Read results besides 0 and 1. */
    enum : int32_t { kEndOfFile = 7, kReadFailed = 8 };

    /** With `informationOnly` the track is filled in and the file closed again. */
    virtual int32_t Open(int32_t mode, int32_t second, bool informationOnly) = 0;
    virtual int32_t Close() = 0;
    /** Back to the start with cleared buffers and resampler state. */
    virtual int32_t Reset() = 0;
    /** Renames the file within its folder, keeping its extension. */
    virtual int32_t Rename(const std::string& newName) = 0;
    virtual int32_t Delete() = 0;
    /** The next block into `bus`: 0, 1, kEndOfFile or kReadFailed. */
    virtual int32_t Read(CZVNAudioBus<float>& bus) = 0;
    /** The bus's frames in use, interleaved into the file. */
    virtual int32_t Write(CZVNAudioBus<float>& bus) = 0;
    virtual std::shared_ptr<CZVNAudioTrackCfg> GetTrack() = 0;
    /** Reads the file's information anew ("Duration"). */
    virtual int32_t Refresh() = 0;
    virtual int32_t GetTrackCopy(CZVNAudioTrackCfg& out) = 0;
    virtual int32_t SetSampleRate(double rate) = 0;
    virtual int32_t SetBlockSize(int64_t frames) = 0;
    virtual double GetSampleRate() = 0;
    virtual int64_t GetBlockSize() = 0;
    /** `sf_seek`'s result (the new frame, or -1). */
    virtual int64_t SeekToTime(float seconds) = 0;
    virtual int32_t SeekToEnd() = 0;
    virtual int32_t SeekToStart() = 0;
    virtual double GetRemainingTime() = 0;
    virtual double GetPositionTime() = 0;
};
