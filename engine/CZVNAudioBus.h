#pragma once
#include "CZVNAudioBuffer.h"
#include "ZVNLevelMeter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** The unit in which blocks of audio travel through the engine: a named set
 *  of channels (CZVNAudioBuffer), with the per-channel arithmetic the graph
 *  needs: routed copies and mixes with gains, gains in place and level
 *  meters. A product of two floats is rounded once (as the double product
 *  stored as float); mixes add in double precision and store float. Index lists may be shorter or longer than the channel counts: an
 *  index that is not below the channel count of its bus (-1 read as unsigned
 *  included) selects nothing, and a missing gain counts as 1.0.
 *
 *  A bus is given its channels once, by Resize (owned arrays) or by
 *  AttachChannels (a driver's arrays); when the audio properties change the
 *  owners build a new bus instead of resizing a running one.
 *
 *  Threads: a bus has no lock and is used by one thread at a time. The
 *  builder (Resize, AttachChannels, SetName) runs before the bus is handed
 *  to the audio thread; from then on only the thread that runs the block
 *  touches it. Every block operation is noexcept and allocates nothing
 *  (GetChannelPointers allocates only when the channel count changed since
 *  its previous call). */
template <class T>
class CZVNAudioBus {
public:
    using Buffer = CZVNAudioBuffer<T>;
    using BufferPtr = std::shared_ptr<Buffer>;

    /** `direction`: 0 input, 1 output (informative). */
    CZVNAudioBus(int32_t direction, double sampleRate);
    CZVNAudioBus(const CZVNAudioBus&) = delete;
    CZVNAudioBus& operator=(const CZVNAudioBus&) = delete;
    ~CZVNAudioBus();

    /** [builder] `channels` new owned zero-filled buffers of `capacity`
     *  samples; levels and meters one per channel. Throws std::bad_alloc for
     *  a negative count or capacity, a capacity of 0x40000000 or more, or
     *  when memory runs out; the bus is then unchanged. */
    void Resize(int32_t channels, int32_t capacity, int32_t framesInUse);
    /** [builder] Wraps `count` outside arrays without owning them (frees
     *  nothing it did not allocate). Allocates only when the channel count
     *  changes. */
    void AttachChannels(T* const* pointers, int32_t count, int32_t capacity, int32_t framesInUse);

    /** Zeroes all capacity samples of every channel. */
    void Clear() noexcept;
    /** Frames in use of every buffer and of the bus := n. */
    void SetFrameCount(int32_t n) noexcept;
    /** The channel pointer array, refreshed from the buffers; the frame
     *  counts (GetFrameCounts) are refreshed with it. */
    T** GetChannelPointers();
    /** Each channel's frames in use as of the last GetChannelPointers. */
    const std::vector<uint64_t>& GetFrameCounts() const noexcept { return frameCounts_; }

    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const noexcept { return name_; }

    /** Answers 1 when the read cursor stands at the end (out untouched);
     *  otherwise the buffer under the cursor, advancing it, and 0. */
    int32_t NextBuffer(BufferPtr& out) noexcept;
    /** Puts the read cursor back on the first buffer. */
    void ResetReadCursor() noexcept { readCursor_ = 0; }

    /** Channel i := source channel i times gains[i], over the smaller
     *  capacity; channels the source does not have keep their samples. */
    void CopyWithGains(CZVNAudioBus& source, const std::vector<float>& gains) noexcept;
    /** A bypassed unit's block: this bus takes the source's samples
     *  unchanged; nothing to do when both are the same bus. */
    void TakeUnchanged(CZVNAudioBus& source) noexcept
    {
        static const std::vector<float> kUnity;
        if (&source != this)
            CopyWithGains(source, kUnity);
    }
    /** For k below the shorter list: channel destination[k] := source
     *  channel source[k] times gains[k], over the smaller capacity. */
    void CopyChannels(const CZVNAudioBus& source, const std::vector<uint32_t>& sourceChannels,
                      const std::vector<uint32_t>& destinationChannels, const std::vector<float>& gains) noexcept;
    /** As CopyChannels, adding into the destination channels. */
    void MixChannels(const CZVNAudioBus& source, const std::vector<uint32_t>& sourceChannels,
                     const std::vector<uint32_t>& destinationChannels, const std::vector<float>& gains) noexcept;
    /** Multiplies the first frames-in-use samples of channel i by gains[i]. */
    void ApplyGains(const std::vector<float>& gains) noexcept;
    /** Runs each channel's meter over its capacity samples and answers the
     *  level list (one value per channel; valid until the next call). */
    const std::vector<float>& GetLevels() noexcept;

    int32_t GetDirection() const noexcept { return direction_; }
    double GetSampleRate() const noexcept { return sampleRate_; }
    int32_t GetChannelCount() const noexcept { return int32_t(buffers_.size()); }
    int32_t GetCapacity() const noexcept { return capacity_; }
    int32_t GetFramesInUse() const noexcept { return framesInUse_; }
    /** Channel `channel`'s buffer; null when there is none. */
    Buffer* GetBuffer(uint32_t channel) const noexcept
    {
        return channel < buffers_.size() ? buffers_[channel].get() : nullptr;
    }
    const std::vector<BufferPtr>& GetBuffers() const noexcept { return buffers_; }
    /** The fewest frames in use of any channel's buffer, and at most `limit`:
     *  how long a block every channel can give or take. */
    int64_t ShortestFramesInUse(int64_t limit) const noexcept
    {
        for (const auto& buffer : buffers_)
            if (buffer)
                limit = std::min<int64_t>(limit, buffer->GetFramesInUse());
        return limit;
    }

private:
    template <bool Mix>
    void Route(const CZVNAudioBus& source, const std::vector<uint32_t>& sourceChannels,
               const std::vector<uint32_t>& destinationChannels, const std::vector<float>& gains) noexcept;

    int32_t direction_;
    std::vector<T*> channelPointers_;
    std::vector<uint64_t> frameCounts_;
    size_t readCursor_ = 0;
    std::vector<float> levels_;
    std::vector<ZVNLevelMeter> meters_;
    std::string name_;
    double sampleRate_;
    int32_t framesInUse_ = 0;
    int32_t capacity_ = 0;
    std::vector<BufferPtr> buffers_;
};

extern template class CZVNAudioBus<float>;
