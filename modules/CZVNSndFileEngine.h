#pragma once
#include "CZVNAudioFile.h"
#include "ZVNSampleGuard.h"

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** A sound file on libsndfile. Reading converts the file's sample rate to the
 *  engine's (any two whole rates in range, however fine their ratio) with one
 *  polyphase rate converter per channel and hands out blocks of the engine's
 *  block size, each whole but the last. A converted read lines up with the
 *  file as a read at its own rate does: the converters' delay is taken off
 *  (see PolyphaseResampler::Timing) and the file's last frames are carried
 *  out by silence after them, so frame k lies at the file's time
 *  k x down / up. The converters' sharp filter keeps a tone up to 0.8 of the
 *  lower rate's Nyquist frequency within 0.01 dB and holds images and
 *  aliases 70 dB down (see PolyphaseResampler::Filter). Writing interleaves
 *  a bus into the file. Opening refuses files this engine cannot read
 *  sensibly (no frames, more frames than a track can
 *  count, a rate outside 1 kHz to 768 kHz) with a reason in GetLastError; an
 *  open for information only checks the file's own rate, not its conversion.
 *
 *  Samples that are not numbers (NaN, infinities) are read as 0 and written
 *  as 0, and a file of integer samples is written clipped to full scale
 *  (never wrapped around); the engine counts what it changed.
 *
 *  Threads: one thread at a time. Open, SetSampleRate and SetBlockSize
 *  allocate; Read and Write allocate nothing but do file I/O, so they belong
 *  on a worker thread, never on the audio driver's. */
class CZVNSndFileEngine : public CZVNAudioFile {
public:
    /** Format codes of the files written by default: WAV, 24-bit PCM. */
    static constexpr int32_t kDefaultFormat = 0x10003;
    /** Sample rates a file or the engine may have, in Hz. */
    static constexpr int32_t kMinimumRate = 1000;
    static constexpr int32_t kMaximumRate = 768000;
    /** Why a file without frames is not read. */
    static constexpr char kNoFramesText[] = "it holds no audio frames";

    /** A row of the format tables: libsndfile's code, name and extension. */
    struct FormatEntry {
        int32_t code;
        const char* name;
        const char* extension;
    };
    /** The major formats (25 rows) and the subtypes (21 rows) by name. */
    static const std::vector<FormatEntry>& MajorFormats();
    static const std::vector<FormatEntry>& SubtypeFormats();
    /** The format code of "Format" and "SubFormat" as a file is written with:
     *  the major code replaces `format` when the name is found, the subtype
     *  code is or-ed in when its name is found. */
    static int32_t FormatCode(const std::string& format, const std::string& subFormat,
                              int32_t format0 = kDefaultFormat);
    /** Bit depth of a subtype code (16 for codes without a fixed depth). */
    static int32_t BitDepthOf(int32_t subtype);
    /** The up and down factors converting `fileRate` to `engineRate`; false
     *  (with a reason) when either rate is out of range or the engine's is
     *  not a whole number. */
    static bool ConversionFactors(int64_t fileRate, double engineRate, int32_t& up, int32_t& down, std::string& why);
    /** Why a file of `fileRate` Hz is not read ("the file's sample rate of
     *  ... Hz is outside ..."); empty when its rate is in range. */
    static std::string FileRateProblem(int64_t fileRate);

    /** With a track, SF_INFO is preloaded with its "Channels", "Sample Rate"
     *  and kDefaultFormat. */
    CZVNSndFileEngine(std::shared_ptr<CZVNAudioTrackCfg> track, double sampleRate, int64_t blockSize);
    ~CZVNSndFileEngine() override;

    int32_t Open(int32_t mode, int32_t second, bool informationOnly) override;
    int32_t Close() override;
    int32_t Reset() override;
    int32_t Delete() override;
    int32_t Read(CZVNAudioBus<float>& bus) override;
    int32_t Write(CZVNAudioBus<float>& bus) override;
    int32_t Refresh() override;
    int32_t SetSampleRate(double rate) override;
    int32_t SetBlockSize(int64_t frames) override;
    int64_t SeekToTime(float seconds) override;
    int32_t SeekToEnd() override;
    int32_t SeekToStart() override;
    double GetRemainingTime() override;
    double GetPositionTime() override;

    /** Why the last Open, SetSampleRate or SetBlockSize failed. */
    const std::string& GetLastError() const { return lastError_; }
    /** The number of blocks a read from the start delivers (the last one may
     *  be short); 0 when not open for reading. */
    int64_t GetBlockCount() const;
    /** The up and down factors of the rate conversion (1 and 1 without). */
    int32_t GetUpFactor() const { return up_; }
    int32_t GetDownFactor() const { return down_; }
    const SF_INFO& GetInfo() const { return info_; }
    /** What the reads since the last open or reset replaced (non-finite
     *  samples only). */
    const ZVNSampleCounts& GetReadCounts() const { return readCounts_; }
    /** What the writes since the last open replaced and clipped. */
    const ZVNSampleCounts& GetWrittenCounts() const { return writtenCounts_; }

private:
    int32_t BuildBuffers();
    /** Sets the sample rate or block size and rebuilds the buffers; a
     *  rebuild that fails restores the old value and its buffers (1). */
    template <typename T>
    int32_t ChangeBufferSetting(T& setting, T value);
    void CloseHandle();
    /** The fewest input frames that produce at least `outputs` outputs
     *  from the converters' current phase. */
    int64_t InputFramesFor(int64_t outputs) const;
    /** The file's length at the engine's rate: the outputs whose times lie
     *  within the file, ceil(frames x up / down). */
    int64_t ConvertedLength() const;

    std::vector<float> interleaved_;
    std::vector<std::vector<float>> inputs_;
    /** Converted frames not handed out yet (at most a few per channel), and
     *  room for one conversion's output. */
    std::vector<std::vector<float>> converted_;
    int64_t carried_ = 0;
    /** Converted frames still to hand out before the end of the file. */
    int64_t convertedLeft_ = 0;
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
    int64_t position_ = 0;
    int64_t remaining_ = 0;
    int64_t inputNeeded_ = 0;
    int64_t inputBlockFrames_ = 0;
    bool end_ = false;
    int32_t up_ = 1;
    int32_t down_ = 1;
    /** The converters' phase (all channels share it). */
    int64_t phase_ = 0;
    ZVNSampleCounts readCounts_;
    ZVNSampleCounts writtenCounts_;
    std::string lastError_;
};
