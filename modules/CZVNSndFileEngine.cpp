/*
 * Reads and writes audio track files through libsndfile and converts a file being read to the
 * engine's sample rate. Open fills SF_INFO, refuses files whose channels, frames or rate cannot be
 * used, copies the file's details into the track and then builds the buffers. Read delivers one
 * block per call, either copied straight from the file or passed through one polyphase resampler
 * per channel, with converted frames beyond a block carried into the next call. Reset,
 * SetSampleRate and SetBlockSize rewind or rebuild that state, and Close releases the handle and
 * renames the working path to the track's path when the two differ.
 */
#include "CZVNSndFileEngine.h"

#include "CZVNAudioBus.h"
#include "CZVNAudioTrackCfg.h"
#include "PolyphaseResampler.h"
#include "ZVNTextUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>

namespace {

// Only the first frames of a block's worth can be short of the block size.
constexpr int64_t kInputMargin = 64;

int32_t CommandCount(int command)
{
    int count = 0;
    // Asks libsndfile for a count without an open file; the count stays 0 when the command fills
    // nothing in.
    sf_command(nullptr, command, &count, sizeof count);
    return count;
}

} // namespace

const std::vector<CZVNSndFileEngine::FormatEntry>& CZVNSndFileEngine::MajorFormats()
{
    // Each entry pairs a format code with its display name and file extension; FormatCode matches
    // on the name, so entries that share an extension are still told apart.
    static const std::vector<FormatEntry> table{
        {0x020000, "AIFF (Apple/SGI)", "aiff"},
        {0x030000, "AU (Sun/NeXT)", "au"},
        {0x120000, "AVR (Audio Visual Research)", "avr"},
        {0x180000, "CAF (Apple Core Audio File)", "caf"},
        {0x170000, "FLAC (FLAC Lossless Audio Codec)", "flac"},
        {0x100000, "HTK (HMM Tool Kit)", "htk"},
        {0x060000, "IFF (Amiga IFF/SVX8/SV16)", "iff"},
        {0x0C0000, "MAT4 (GNU Octave 2.0 / Matlab 4.2)", "mat"},
        {0x0D0000, "MAT5 (GNU Octave 2.1 / Matlab 5.0)", "mat"},
        {0x210000, "MPC (Akai MPC 2k)", "mpc"},
        {0x200000, "OGG (OGG Container format)", "oga"},
        {0x050000, "PAF (Ensoniq PARIS)", "paf"},
        {0x0E0000, "PVF (Portable Voice Format)", "pvf"},
        {0x040000, "RAW (header-less)", "raw"},
        {0x220000, "RF64 (RIFF 64)", "rf64"},
        {0x160000, "SD2 (Sound Designer II)", "sd2"},
        {0x110000, "SDS (Midi Sample Dump Standard)", "sds"},
        {0x0A0000, "SF (Berkeley/IRCAM/CARL)", "sf"},
        {0x080000, "VOC (Creative Labs)", "voc"},
        {0x0B0000, "W64 (SoundFoundry WAVE 64)", "w64"},
        {0x010000, "WAV (Microsoft)", "wav"},
        {0x070000, "WAV (NIST Sphere)", "wav"},
        {0x130000, "WAVEX (Microsoft)", "wav"},
        {0x190000, "WVE (Psion Series 3)", "wve"},
        {0x0F0000, "XI (FastTracker 2)", "xi"},
    };
    return table;
}

const std::vector<CZVNSndFileEngine::FormatEntry>& CZVNSndFileEngine::SubtypeFormats()
{
    // Subtype codes are ORed onto a major code; these entries carry no extension.
    static const std::vector<FormatEntry> table{
        {0x01, "Signed 8 bit PCM", ""},
        {0x02, "Signed 16 bit PCM", ""},
        {0x03, "Signed 24 bit PCM", ""},
        {0x04, "Signed 32 bit PCM", ""},
        {0x05, "Unsigned 8 bit PCM", ""},
        {0x06, "32 bit float", ""},
        {0x07, "64 bit float", ""},
        {0x10, "U-Law", ""},
        {0x11, "A-Law", ""},
        {0x12, "IMA ADPCM", ""},
        {0x13, "Microsoft ADPCM", ""},
        {0x20, "GSM 6.10", ""},
        {0x30, "32kbs G721 ADPCM", ""},
        {0x31, "24kbs G723 ADPCM", ""},
        {0x40, "12 bit DWVW", ""},
        {0x41, "16 bit DWVW", ""},
        {0x42, "24 bit DWVW", ""},
        {0x21, "VOX ADPCM", ""},
        {0x51, "16 bit DPCM", ""},
        {0x50, "8 bit DPCM", ""},
        {0x60, "Vorbis", ""},
    };
    return table;
}

int32_t CZVNSndFileEngine::FormatCode(const std::string& format, const std::string& subFormat, int32_t format0)
{
    // An unmatched major name keeps format0, and an unmatched subtype adds nothing, so names that
    // are not found leave the current format in place.
    int32_t code = format0;
    const auto& majors = MajorFormats();
    // Only as many entries as libsndfile reports are searched, and a negative count is treated as
    // 0.
    const size_t majorCount = std::min(majors.size(), size_t(std::max(0, CommandCount(SFC_GET_FORMAT_MAJOR_COUNT))));
    for (size_t i = 0; i < majorCount; ++i)
        if (format == majors[i].name) {
            code = majors[i].code;
            break;
        }
    const auto& subtypes = SubtypeFormats();
    const size_t subtypeCount =
        std::min(subtypes.size(), size_t(std::max(0, CommandCount(SFC_GET_FORMAT_SUBTYPE_COUNT))));
    for (size_t i = 0; i < subtypeCount; ++i)
        if (subFormat == subtypes[i].name) {
            code |= subtypes[i].code;
            break;
        }
    return code;
}

int32_t CZVNSndFileEngine::BitDepthOf(int32_t subtype)
{
    // Any subtype not named in the cases answers 16.
    switch (subtype) {
    case 0x01:
    case 0x05:
    case 0x50:
        return 8;
    case 0x40:
        return 12;
    case 0x03:
    case 0x42:
        return 24;
    case 0x04:
    case 0x06:
        return 32;
    case 0x07:
        return 64;
    default:
        return 16;
    }
}

bool CZVNSndFileEngine::ConversionFactors(int64_t fileRate, double engineRate, int32_t& up, int32_t& down,
                                          std::string& why)
{
    const auto inRange = [](double rate) { return rate >= kMinimumRate && rate <= kMaximumRate; };
    // A file rate outside kMinimumRate to kMaximumRate is refused before the engine rate is even
    // checked.
    why = FileRateProblem(fileRate);
    if (!why.empty())
        return false;
    // The engine rate must be finite, in the same range and a whole number, because the ratio is
    // built from integers.
    if (!std::isfinite(engineRate) || !inRange(engineRate) || engineRate != std::floor(engineRate)) {
        why = "the engine's sample rate of " + std::to_string(engineRate) + " Hz is not a whole number from " +
              std::to_string(kMinimumRate) + " to " + std::to_string(kMaximumRate) + " Hz";
        return false;
    }
    const int32_t a = int32_t(fileRate);
    const int32_t b = int32_t(engineRate);
    // Example: a 44100 Hz file played at 48000 Hz has a greatest common divisor of 300, so up is
    // 160 and down is 147; equal rates give 1 and 1.
    const int32_t g = PolyphaseResampler::GreatestCommonDivisor(a, b);
    up = b / g;
    down = a / g;
    return true;
}

std::string CZVNSndFileEngine::FileRateProblem(int64_t fileRate)
{
    if (fileRate >= kMinimumRate && fileRate <= kMaximumRate)
        return {};
    return "the file's sample rate of " + std::to_string(fileRate) + " Hz is outside " + std::to_string(kMinimumRate) +
           " to " + std::to_string(kMaximumRate) + " Hz";
}

CZVNSndFileEngine::CZVNSndFileEngine(std::shared_ptr<CZVNAudioTrackCfg> track, double sampleRate, int64_t blockSize)
    : CZVNAudioFile(std::move(track), sampleRate, blockSize)
{
    // Without a track nothing is preset; with one, the track's channels and rate and the default
    // format are what a later write starts from.
    if (track_) {
        info_.channels = track_->GetChannels();
        info_.samplerate = track_->GetSampleRate();
        info_.format = kDefaultFormat;
    }
}

CZVNSndFileEngine::~CZVNSndFileEngine()
{
    CloseHandle();
}

void CZVNSndFileEngine::CloseHandle()
{
    if (file_ != nullptr)
        sf_close(file_);
    file_ = nullptr;
    open_ = false;
}

int32_t CZVNSndFileEngine::Open(int32_t mode, int32_t second, bool informationOnly)
{
    // A handle that is open and has not hit a failed read is kept as it is; after a failed read
    // (end_) the file is reopened from the start.
    if (open_ && !end_)
        return 0;
    if (!track_) {
        lastError_ = "no track";
        return 1;
    }
    // Any earlier handle is closed, and end_ is cleared, before the new open.
    CloseHandle();
    end_ = false;
    mode_ = mode;
    second_ = second;
    const std::string& path = track_->GetPath();
    // Only `second` 0 opens a file; any other value leaves file_ null, and Open fails below. A
    // read clears info_ so that libsndfile fills it in from the file.
    if (second == 0 && mode == kRead) {
        info_ = SF_INFO{};
        file_ = sf_open(path.c_str(), SFM_READ, &info_);
    } else if (second == 0 && mode == kWrite) {
        info_.channels = track_->GetChannels();
        info_.samplerate = track_->GetSampleRate();
        // A write takes its channels and rate from the track and its format from the track's
        // names, keeping the previous format for names that are not found.
        info_.format = FormatCode(track_->GetFormat(), track_->GetSubFormat(), info_.format);
        file_ = sf_open(path.c_str(), SFM_WRITE, &info_);
    } else if (second == 0 && mode == kReadWrite) {
        // Read-write keeps info_'s channels and rate and only works the format out again.
        info_.format = FormatCode(track_->GetFormat(), track_->GetSubFormat(), info_.format);
        file_ = sf_open(path.c_str(), SFM_RDWR, &info_);
    }
    if (file_ == nullptr) {
        lastError_ = "cannot open '" + path + "': " + sf_strerror(nullptr);
        return 1;
    }
    // What a file says about itself decides how much is allocated below: a
    // file the engine cannot read sensibly is refused before that.
    const bool reading = mode == kRead;
    std::string why;
    // The checks run in order and the first failure sets `why`. A write needs no frames and no
    // convertible rate, but its rate must still pass the last range test. Example: reading a file
    // of 0 frames fails with kNoFramesText.
    if (info_.channels < 1 || info_.channels > 1024)
        why = "it has " + std::to_string(info_.channels) + " channels";
    else if (reading && info_.frames <= 0)
        why = kNoFramesText;
    else if (info_.frames > INT32_MAX)
        why = "it claims " + std::to_string(info_.frames) + " frames, more than a track can count";
    else if (reading && !(why = FileRateProblem(info_.samplerate)).empty())
        ;
    // Only a read that delivers blocks converts: a look at the file's
    // information takes any rate in range.
    else if (reading && !informationOnly && !ConversionFactors(info_.samplerate, sampleRate_, up_, down_, why))
        ;
    else if (info_.samplerate < kMinimumRate || info_.samplerate > kMaximumRate)
        why = "its sample rate of " + std::to_string(info_.samplerate) + " Hz is out of range";
    // A refused file is closed again, so open_ stays false and nothing is allocated.
    if (!why.empty()) {
        lastError_ = "cannot read '" + path + "': " + why;
        CloseHandle();
        return 1;
    }

    // Integers are clipped here before they reach libsndfile; its own
    // clipping keeps full scale itself from wrapping around in 32-bit PCM.
    if (mode != kRead && !SoundFormatStoresFloats(info_.format))
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // From here on the track is overwritten with what the file reports, replacing its own rate,
    // channel count and length.
    readCounts_ = {};
    writtenCounts_ = {};
    workingPath_ = path;
    // remaining_ counts file frames; a converting Read tracks converted frames separately in
    // convertedLeft_.
    remaining_ = info_.frames;
    position_ = 0;
    track_->SetSampleRate(info_.samplerate);
    track_->SetChannels(info_.channels);
    track_->SetSamples(int32_t(info_.frames));
    // Example: 88200 frames at 44100 Hz give a duration of 2 seconds.
    track_->SetDuration(double(info_.frames) / double(info_.samplerate));
    // The per-channel volumes are replaced by one 0.0 for each file channel.
    track_->GetChannelsVolume().assign(size_t(info_.channels), 0.0);
    // A loop end of 0 is taken as unset and becomes the whole duration.
    if (track_->GetLoopEnd() == 0.0)
        track_->SetLoopEnd(track_->GetDuration());
    // The size is found by seeking to the end and capped at INT32_MAX, and the position goes back
    // to the start before any read.
    const sf_count_t end = sf_seek(file_, 0, SEEK_END);
    track_->SetFileSize(end > INT32_MAX ? INT32_MAX : int32_t(end));
    sf_seek(file_, 0, SEEK_SET);
    track_->SetName(ExtractBaseName(path));

    // Walks libsndfile's list of formats and answers the name whose code equals `code`, or an
    // empty string when none does.
    const auto nameOf = [](int countCommand, int entryCommand, int32_t code) -> std::string {
        const int count = CommandCount(countCommand);
        for (int i = 0; i < count; ++i) {
            SF_FORMAT_INFO entry{};
            entry.format = i;
            if (sf_command(nullptr, entryCommand, &entry, sizeof entry) == 0 && entry.format == code && entry.name)
                return entry.name;
        }
        return {};
    };
    // The mask keeps the major part of the format; the lower 16 bits are the subtype.
    const std::string major = nameOf(SFC_GET_FORMAT_MAJOR_COUNT, SFC_GET_FORMAT_MAJOR, info_.format & 0x0FFF0000);
    if (!major.empty())
        track_->SetFormat(major);
    const int32_t subtype = info_.format & 0xFFFF;
    const std::string sub = nameOf(SFC_GET_FORMAT_SUBTYPE_COUNT, SFC_GET_FORMAT_SUBTYPE, subtype);
    if (!sub.empty())
        track_->SetSubFormat(sub);
    // Example bit rate: 16 bits times 2 channels times 44100 Hz is 1411200, capped at INT32_MAX.
    track_->SetBitDepth(sub.empty() ? 16 : BitDepthOf(subtype));
    const int64_t bitRate = int64_t(track_->GetBitDepth()) * info_.channels * info_.samplerate;
    track_->SetBitRate(bitRate > INT32_MAX ? INT32_MAX : int32_t(bitRate));

    // A look at the file's information goes through Close, not only CloseHandle, so the rename
    // check runs too and open_ stays false.
    if (informationOnly) {
        Close();
        return 0;
    }
    // BuildBuffers has already set lastError_; the handle is closed so that open_ stays false.
    if (BuildBuffers() != 0) {
        CloseHandle();
        return 1;
    }
    open_ = true;
    return 0;
}

int32_t CZVNSndFileEngine::BuildBuffers()
{
    // Every build starts from empty buffers with no carried frames, so a rebuild drops whatever
    // conversion was pending.
    interleaved_.clear();
    inputs_.clear();
    converted_.clear();
    resamplers_.clear();
    carried_ = 0;
    phase_ = 0;
    // Block sizes from 1 to 0x100000 frames are accepted.
    if (blockSize_ < 1 || blockSize_ > 0x100000) {
        lastError_ = "a block of " + std::to_string(blockSize_) + " frames is not read";
        return 1;
    }
    inputBlockFrames_ = blockSize_;
    // Nothing is converted unless the file is read at a rate other than the engine's; a write
    // keeps one block of interleaved room.
    up_ = down_ = 1;
    try {
        if (mode_ == kRead && double(info_.samplerate) != sampleRate_) {
            std::string why;
            if (!ConversionFactors(info_.samplerate, sampleRate_, up_, down_, why)) {
                lastError_ = why;
                up_ = down_ = 1;
                return 1;
            }
            // Aligned: a converted file starts where the file starts, as one
            // read at its own rate does, so nothing downstream lags. Sharp:
            // what the file holds keeps its level, and nothing it does not
            // hold comes in.
            for (int32_t c = 0; c < info_.channels; ++c)
                resamplers_[c] = std::make_unique<PolyphaseResampler>(info_.samplerate, int32_t(sampleRate_),
                                                                      PolyphaseResampler::Timing::kAligned,
                                                                      PolyphaseResampler::Filter::kSharp);
            // All channels share one phase, taken from the first converter and counted in 1/up of
            // an input frame.
            phase_ = resamplers_[0]->StartPhase();
            inputNeeded_ = InputFramesFor(blockSize_);
            convertedLeft_ = ConvertedLength();
            // The most a block can take: one block's worth plus a phase, and
            // for the first one the inputs the filter reads ahead.
            inputBlockFrames_ = (blockSize_ * down_ + up_ - 1) / up_ + (phase_ + up_ - 1) / up_ + kInputMargin;
            // Example at 44100 to 48000 Hz (up 160, down 147) with 512-frame blocks and phase 0:
            // 512 times 147 plus 159, divided by 160, gives 471, and the margin brings it to 535
            // input frames per channel.
            inputs_.assign(size_t(info_.channels), std::vector<float>(size_t(inputBlockFrames_)));
            // Room is a block plus the most one conversion can overshoot, plus 16; each buffer
            // holds that plus another block, so carried frames and a fresh conversion fit.
            // Example: 512 plus 2 plus 16 is 530, giving buffers of 1042.
            const int64_t room = blockSize_ + (int64_t(up_) + down_ - 1) / down_ + 16;
            converted_.assign(size_t(info_.channels), std::vector<float>(size_t(room + blockSize_)));
        }
        // One read of inputBlockFrames_ frames for every channel, interleaved; without conversion
        // that is one block.
        interleaved_.assign(size_t(info_.channels) * size_t(inputBlockFrames_), 0.0f);
    } catch (const std::exception& e) {
        // Any exception becomes an error answer with no converters left.
        lastError_ = std::string("cannot make the read buffers: ") + e.what();
        resamplers_.clear();
        return 1;
    }
    return 0;
}

int64_t CZVNSndFileEngine::InputFramesFor(int64_t outputs) const
{
    // Converting n inputs from phase p writes every output k with
    // p + k x down < (n + 1) x up: n = floor((p + (outputs - 1) x down) / up)
    // is the fewest that write output `outputs` - 1.
    if (outputs <= 0)
        return 0;
    // Example: phase 0, 512 outputs, down 147 and up 160: 511 times 147 is 75117, which divided by
    // 160 gives 469 inputs.
    return std::max<int64_t>(0, (phase_ + (outputs - 1) * down_) / up_);
}

// Rounds up: 44100 frames at 160/147 give exactly 48000, so one second stays one second.
int64_t CZVNSndFileEngine::ConvertedLength() const
{
    // Output k lies at input time k x down / up; the file ends where its
    // last sample's period ends, so a converted file keeps its duration.
    return (int64_t(info_.frames) * up_ + down_ - 1) / down_;
}

int64_t CZVNSndFileEngine::GetBlockCount() const
{
    // Only an open read has blocks; writes answer 0.
    if (!open_ || mode_ != kRead || blockSize_ < 1)
        return 0;
    // Example: 48000 converted frames in blocks of 512 give 94 blocks, the last one holding 384
    // frames.
    const int64_t frames = resamplers_.empty() ? int64_t(info_.frames) : ConvertedLength();
    return (frames + blockSize_ - 1) / blockSize_;
}

int32_t CZVNSndFileEngine::Close()
{
    CloseHandle();
    // The rename runs only when the track's path has changed since Open; a failed rename keeps the
    // old working path, and Close still answers 0.
    if (track_ && !workingPath_.empty() && workingPath_ != track_->GetPath()) {
        if (std::rename(workingPath_.c_str(), track_->GetPath().c_str()) == 0)
            workingPath_ = track_->GetPath();
    }
    return 0;
}

int32_t CZVNSndFileEngine::Reset()
{
    // Rewinds to the file's start and clears converter history, carried frames and counters while
    // keeping the buffer sizes, so the next Read starts as it would after Open.
    std::fill(interleaved_.begin(), interleaved_.end(), 0.0f);
    for (auto& input : inputs_)
        std::fill(input.begin(), input.end(), 0.0f);
    for (auto& [channel, resampler] : resamplers_)
        resampler->ClearHistory();
    carried_ = 0;
    phase_ = resamplers_.empty() ? 0 : resamplers_.begin()->second->StartPhase();
    position_ = 0;
    remaining_ = info_.frames;
    end_ = false;
    readCounts_ = {};
    if (!resamplers_.empty()) {
        inputNeeded_ = InputFramesFor(blockSize_);
        convertedLeft_ = ConvertedLength();
    }
    if (file_ != nullptr)
        sf_seek(file_, 0, SEEK_SET);
    return 0;
}

int32_t CZVNSndFileEngine::Delete()
{
    CloseHandle();
    return CZVNAudioFile::Delete();
}

int32_t CZVNSndFileEngine::Read(CZVNAudioBus<float>& bus)
{
    // A read needs an open read handle with `second` 0 and a bus with at least one channel;
    // anything else answers 1 without touching the bus.
    if (bus.GetChannelCount() < 1 || !open_ || file_ == nullptr || mode_ != kRead || second_ != 0)
        return 1;
    const int32_t channels = info_.channels;
    const bool converting = !resamplers_.empty();
    // A block never exceeds the bus's capacity.
    const int64_t block = std::min<int64_t>(blockSize_, bus.GetCapacity());
    int64_t n = 0;
    if (!converting) {
        // Without conversion the last block is short: 1000 frames in 512-frame blocks give 512,
        // then 488, then end of file.
        n = std::min(block, remaining_);
    } else {
        // Every block but the last is whole: the chains process whole
        // blocks, so a short one would put silence into the middle of the
        // signal. Past the file's end the converters take silence, which
        // carries the filter's delayed output of the last frames.
        inputNeeded_ = InputFramesFor(std::min(block, convertedLeft_) - carried_);
        // A request for more input than the buffer holds answers 1 instead of reading past it.
        if (inputNeeded_ > inputBlockFrames_)
            return 1;
        // Past the file's end n is 0, and the converter's inputs below are all zeros.
        n = std::min(inputNeeded_, remaining_);
    }
    // A converting read ends when convertedLeft_ reaches zero, not when the file runs out, so the
    // filter's tail is still delivered.
    if (converting ? convertedLeft_ == 0 : n == 0)
        return kEndOfFile;
    if (n > 0) {
        const sf_count_t asked = sf_count_t(n) * channels;
        // A short read sets end_, so the next Open reopens the file; the bus is left as it was.
        if (sf_read_float(file_, interleaved_.data(), asked) != asked) {
            end_ = true;
            return kReadFailed;
        }
        // A NaN would stay in a converter's or a plug-in's state for good.
        readCounts_.nonFinite += ZeroNonFiniteSamples(interleaved_.data(), size_t(asked));
        position_ += n;
        remaining_ -= n;
    }
    // Only channels that both the file and the bus have get samples; extra file channels are
    // dropped, and extra bus channels are zeroed below.
    const int32_t shared = std::min(channels, bus.GetChannelCount());
    int64_t produced = 0;
    if (!converting) {
        for (int32_t c = 0; c < shared; ++c) {
            float* out = bus.GetBuffer(uint32_t(c))->GetSamples();
            for (int64_t i = 0; i < n; ++i)
                out[i] = interleaved_[size_t(i) * size_t(channels) + size_t(c)];
        }
        produced = n;
    } else {
        int64_t written = 0;
        for (int32_t c = 0; c < channels; ++c) {
            float* in = inputs_[size_t(c)].data();
            for (int64_t i = 0; i < n; ++i)
                in[i] = interleaved_[size_t(i) * size_t(channels) + size_t(c)];
            // Inputs that were not read, up to inputNeeded_, are zeros.
            std::fill(in + n, in + inputNeeded_, 0.0f);
            float* converted = converted_[size_t(c)].data();
            // Each converter writes after the carried frames; `written` is taken from the last
            // channel and used for all of them.
            written = resamplers_[c]->Convert(in, int(inputNeeded_), converted + carried_);
        }
        // The phase moves on by the outputs written, in 1/up input frames, less the inputs
        // consumed.
        phase_ += written * down_ - inputNeeded_ * up_;
        const int64_t available = carried_ + written;
        // At most a block, no more than is available, and no more than the converted file has
        // left.
        produced = std::min({block, available, convertedLeft_});
        convertedLeft_ -= produced;
        for (int32_t c = 0; c < channels; ++c) {
            float* converted = converted_[size_t(c)].data();
            if (c < shared)
                std::copy_n(converted, produced, bus.GetBuffer(uint32_t(c))->GetSamples());
            // Frames beyond the block move to the front of each buffer and become carried_ for the
            // next call.
            std::copy(converted + produced, converted + available, converted);
        }
        carried_ = available - produced;
    }
    // Each bus channel is zeroed from the produced frames to its capacity, so a short last block
    // ends in silence; channels beyond the file's are zeroed whole.
    for (int32_t c = 0; c < bus.GetChannelCount(); ++c) {
        float* out = bus.GetBuffer(uint32_t(c))->GetSamples();
        const int64_t from = c < shared ? produced : 0;
        std::fill(out + from, out + bus.GetCapacity(), 0.0f);
    }
    bus.SetFrameCount(int32_t(produced));
    return 0;
}

int32_t CZVNSndFileEngine::Write(CZVNAudioBus<float>& bus)
{
    // A write needs write or read-write mode and an interleaved buffer that holds frames times
    // channels; otherwise it answers 1 without writing.
    if (bus.GetChannelCount() < 1 || !open_ || file_ == nullptr || (mode_ != kWrite && mode_ != kReadWrite) ||
        second_ != 0)
        return 1;
    const int32_t channels = info_.channels;
    const int64_t frames = bus.GetFramesInUse();
    if (int64_t(interleaved_.size()) < frames * channels)
        return 1;
    for (int64_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c) {
            const auto* buffer = bus.GetBuffer(uint32_t(c));
            // A channel without a buffer is written as silence.
            interleaved_[size_t(i) * size_t(channels) + size_t(c)] = buffer ? buffer->GetSamples()[i] : 0.0f;
        }
    // The sample count is capped at INT32_MAX; the duration grows by frames divided by the rate.
    track_->SetSamples(int32_t(std::min<int64_t>(INT32_MAX, int64_t(track_->GetSamples()) + frames)));
    track_->SetDuration(track_->GetDuration() + double(frames) / double(info_.samplerate));
    const sf_count_t count = sf_count_t(frames) * channels;
    // GuardSamplesForFormat may change samples before they are written; its counts add up in
    // writtenCounts_.
    writtenCounts_ += GuardSamplesForFormat(interleaved_.data(), size_t(count), info_.format);
    // A short write answers 1, although the track's sample count and duration have already grown.
    return sf_write_float(file_, interleaved_.data(), count) == count ? 0 : 1;
}

int32_t CZVNSndFileEngine::Refresh()
{
    if (!track_)
        return 1;
    SF_INFO info{};
    // A separate read handle is opened only to update the duration; the engine's own handle and
    // read state stay as they are, and a rate of 0 leaves the duration unchanged.
    SNDFILE* file = sf_open(track_->GetPath().c_str(), SFM_READ, &info);
    if (file == nullptr)
        return 1;
    sf_close(file);
    if (info.samplerate > 0)
        track_->SetDuration(double(info.frames) / double(info.samplerate));
    return 0;
}

template <typename T>
int32_t CZVNSndFileEngine::ChangeBufferSetting(T& setting, T value)
{
    // Settings change only while open; a failed rebuild restores the old value, rebuilds with it
    // and answers 1.
    if (!open_)
        return 1;
    if (value != setting) {
        const T old = setting;
        setting = value;
        if (BuildBuffers() != 0) {
            setting = old;
            BuildBuffers();
            return 1;
        }
    }
    return 0;
}

int32_t CZVNSndFileEngine::SetSampleRate(double rate)
{
    return ChangeBufferSetting(sampleRate_, rate);
}

int32_t CZVNSndFileEngine::SetBlockSize(int64_t frames)
{
    return ChangeBufferSetting(blockSize_, frames);
}

int64_t CZVNSndFileEngine::SeekToTime(float seconds)
{
    if (file_ == nullptr)
        return -1;
    // Seconds are truncated to a frame: 1.5 s at 44100 Hz is frame 66150. The counters move only
    // when libsndfile lands on exactly that frame; otherwise its answer is passed back unchanged.
    const sf_count_t frame = sf_count_t(double(seconds) * double(info_.samplerate));
    const sf_count_t result = sf_seek(file_, frame, SEEK_SET);
    if (result == frame) {
        position_ = frame;
        remaining_ = info_.frames - frame;
    }
    return result;
}

int32_t CZVNSndFileEngine::SeekToEnd()
{
    if (file_ != nullptr)
        sf_seek(file_, 0, SEEK_END);
    // The counters move to the end even when there is no handle.
    position_ = info_.frames;
    remaining_ = 0;
    return 0;
}

int32_t CZVNSndFileEngine::SeekToStart()
{
    if (file_ != nullptr)
        sf_seek(file_, 0, SEEK_SET);
    position_ = 0;
    remaining_ = info_.frames;
    return 0;
}

double CZVNSndFileEngine::GetRemainingTime()
{
    // Answers 0 while the rate is unknown.
    return info_.samplerate > 0 ? double(remaining_) / double(info_.samplerate) : 0.0;
}

double CZVNSndFileEngine::GetPositionTime()
{
    return info_.samplerate > 0 ? double(position_) / double(info_.samplerate) : 0.0;
}
