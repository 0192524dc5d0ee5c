/*
 * Keeps a bus's channels as shared buffers alongside per-channel levels and meters, and moves
 * samples between buses. Resize gives the bus fresh owned buffers, while AttachChannels points its
 * buffers at outside arrays; the copy, mix and gain methods then work on those samples, taking a
 * missing gain as 1, and GetLevels meters them. Buffers are read in order through readCursor_,
 * which NextBuffer advances and CopyWithGains resets on its source. GetChannelPointers exposes raw
 * pointers and frame counts held in member arrays.
 */
#include "CZVNAudioBus.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

inline float GainAt(const std::vector<float>& gains, size_t i) noexcept
{
    // A gains vector shorter than the channel count leaves the rest at unity, e.g. two gains on
    // four channels scale channels 2 and 3 by 1.
    return i < gains.size() ? gains[i] : 1.0f;
}

/** The samples of a source and a destination buffer and the frames both
 *  hold (the smaller capacity); no frames when either buffer or its samples
 *  is missing. */
template <class Buffer>
auto SamplesOf(const Buffer* from, Buffer* to) noexcept
{
    using T = std::remove_pointer_t<decltype(to->GetSamples())>;
    struct Span {
        const T* source;
        T* destination;
        int32_t frames;
    };
    if (!from || !to || !from->GetSamples() || !to->GetSamples())
        return Span{nullptr, nullptr, 0};
    // Frames come from capacity, not frames in use: a 512-sample buffer into a 1024-sample one
    // touches 512 samples whatever the block length.
    return Span{from->GetSamples(), to->GetSamples(), std::min(from->GetCapacity(), to->GetCapacity())};
}

} // namespace

template <class T>
CZVNAudioBus<T>::CZVNAudioBus(int32_t direction, double sampleRate) : direction_(direction), sampleRate_(sampleRate)
{
}

template <class T>
CZVNAudioBus<T>::~CZVNAudioBus() = default;

template <class T>
void CZVNAudioBus<T>::Resize(int32_t channels, int32_t capacity, int32_t framesInUse)
{
    // All buffers are allocated into a local vector before any swap, so a throw here or from
    // Allocate leaves the bus as it was.
    if (channels < 0)
        throw std::bad_alloc();
    std::vector<BufferPtr> fresh;
    fresh.reserve(size_t(channels));
    for (int32_t i = 0; i < channels; ++i) {
        auto buffer = std::make_shared<Buffer>();
        buffer->Allocate(capacity, framesInUse);
        fresh.push_back(std::move(buffer));
    }
    std::vector<float> levels(size_t(channels), 0.0f);
    std::vector<ZVNLevelMeter> meters(static_cast<size_t>(channels));
    buffers_.swap(fresh);
    levels_.swap(levels);
    meters_.swap(meters);
    // Old buffers still shared elsewhere stay alive; the cursor restarts at the first new channel.
    readCursor_ = 0;
    capacity_ = capacity;
    framesInUse_ = framesInUse;
}

template <class T>
void CZVNAudioBus<T>::AttachChannels(T* const* pointers, int32_t count, int32_t capacity, int32_t framesInUse)
{
    // pointers must hold count entries. Existing Buffer objects are reused, so holders of them see
    // the new arrays, and Attach frees an owned array first.
    count = std::max<int32_t>(count, 0);
    if (buffers_.size() > size_t(count))
        buffers_.resize(size_t(count));
    while (buffers_.size() < size_t(count))
        buffers_.push_back(std::make_shared<Buffer>());
    for (int32_t i = 0; i < count; ++i) {
        if (!buffers_[size_t(i)])
            buffers_[size_t(i)] = std::make_shared<Buffer>();
        buffers_[size_t(i)]->Attach(pointers[i], capacity, framesInUse);
    }
    // Levels are zeroed; existing meters are kept and only added or removed ones change.
    if (levels_.size() != size_t(count))
        levels_.assign(size_t(count), 0.0f);
    else
        std::fill(levels_.begin(), levels_.end(), 0.0f);
    if (meters_.size() != size_t(count))
        meters_.resize(size_t(count));
    // Clamped so a shrink cannot leave the cursor past the end.
    readCursor_ = std::min(readCursor_, buffers_.size());
    capacity_ = capacity;
    framesInUse_ = framesInUse;
}

template <class T>
void CZVNAudioBus<T>::Clear() noexcept
{
    // Zeroes the whole capacity, not only the frames in use.
    for (const BufferPtr& buffer : buffers_)
        if (buffer && buffer->GetSamples() && buffer->GetCapacity() > 0)
            std::memset(buffer->GetSamples(), 0, size_t(buffer->GetCapacity()) * sizeof(T));
}

template <class T>
void CZVNAudioBus<T>::SetFrameCount(int32_t n) noexcept
{
    for (const BufferPtr& buffer : buffers_)
        if (buffer)
            buffer->SetFramesInUse(n);
    // No range check: n is stored as given in each buffer and in the bus.
    framesInUse_ = n;
}

template <class T>
T** CZVNAudioBus<T>::GetChannelPointers()
{
    // Both arrays are sized together, so they are reassigned only when the channel count changed;
    // the returned pointer stays valid until such a call.
    if (frameCounts_.size() != buffers_.size()) {
        channelPointers_.assign(buffers_.size(), nullptr);
        frameCounts_.assign(buffers_.size(), 0);
    }
    for (size_t i = 0; i < buffers_.size(); ++i) {
        channelPointers_[i] = buffers_[i] ? buffers_[i]->GetSamples() : nullptr;
        frameCounts_[i] = buffers_[i] ? uint64_t(uint32_t(buffers_[i]->GetFramesInUse())) : 0;
    }
    return channelPointers_.data();
}

template <class T>
int32_t CZVNAudioBus<T>::NextBuffer(BufferPtr& out) noexcept
{
    // Returns 1 with out untouched once every channel has been read, otherwise 0; the handed-out
    // buffer shares ownership.
    if (readCursor_ >= buffers_.size())
        return 1;
    out = buffers_[readCursor_++];
    return 0;
}

template <class T>
void CZVNAudioBus<T>::CopyWithGains(CZVNAudioBus& source, const std::vector<float>& gains) noexcept
{
    // Reading always starts at the source's first channel and destination i takes source i; if the
    // source has fewer channels, the remaining destinations are left untouched.
    source.readCursor_ = 0;
    for (size_t i = 0; i < buffers_.size(); ++i) {
        if (source.readCursor_ >= source.buffers_.size())
            break;
        const Buffer* from = source.buffers_[source.readCursor_++].get();
        Buffer* to = buffers_[i].get();
        const auto [s, d, n] = SamplesOf(from, to);
        // A float product rounds once, exactly as the double product stored as float.
        const T gain = GainAt(gains, i);
        // The same array at unity gain would copy each sample onto itself; with another gain,
        // scaling in place still works because each sample is read before it is written.
        if (s == d && gain == T(1))
            continue;
        for (int32_t j = 0; j < n; ++j)
            d[j] = s[j] * gain;
    }
}

template <class T>
template <bool Mix>
void CZVNAudioBus<T>::Route(const CZVNAudioBus& source, const std::vector<uint32_t>& sourceChannels,
                            const std::vector<uint32_t>& destinationChannels, const std::vector<float>& gains) noexcept
{
    // Pairs beyond the shorter list are ignored, and gain k belongs to pair k, not to a channel; a
    // null buffer from GetBuffer gives SamplesOf no frames.
    const size_t pairs = std::min(sourceChannels.size(), destinationChannels.size());
    for (size_t k = 0; k < pairs; ++k) {
        Buffer* to = GetBuffer(destinationChannels[k]);
        const Buffer* from = source.GetBuffer(sourceChannels[k]);
        const auto [s, d, n] = SamplesOf(from, to);
        const double gain = GainAt(gains, k);
        for (int32_t j = 0; j < n; ++j) {
            // Mixing adds in double and rounds once to T; copying multiplies in T after rounding
            // the gain to T.
            if constexpr (Mix)
                d[j] = T(double(d[j]) + double(s[j]) * gain);
            else
                d[j] = T(s[j] * T(gain));
        }
    }
}

template <class T>
void CZVNAudioBus<T>::CopyChannels(const CZVNAudioBus& source, const std::vector<uint32_t>& sourceChannels,
                                   const std::vector<uint32_t>& destinationChannels,
                                   const std::vector<float>& gains) noexcept
{
    Route<false>(source, sourceChannels, destinationChannels, gains);
}

template <class T>
void CZVNAudioBus<T>::MixChannels(const CZVNAudioBus& source, const std::vector<uint32_t>& sourceChannels,
                                  const std::vector<uint32_t>& destinationChannels,
                                  const std::vector<float>& gains) noexcept
{
    Route<true>(source, sourceChannels, destinationChannels, gains);
}

template <class T>
void CZVNAudioBus<T>::ApplyGains(const std::vector<float>& gains) noexcept
{
    for (size_t i = 0; i < buffers_.size(); ++i) {
        Buffer* buffer = buffers_[i].get();
        if (!buffer || !buffer->GetSamples())
            continue;
        const T gain = GainAt(gains, i);
        if (gain == T(1))
            continue;
        // Only frames in use are scaled, clamped to capacity: 600 in use with capacity 512 scales
        // 512, and a negative count scales none.
        const int32_t n = std::clamp(buffer->GetFramesInUse(), 0, buffer->GetCapacity());
        T* d = buffer->GetSamples();
        for (int32_t j = 0; j < n; ++j)
            d[j] = d[j] * gain;
    }
}

template <class T>
const std::vector<float>& CZVNAudioBus<T>::GetLevels() noexcept
{
    // Only channels all three vectors cover are metered, each over its full capacity; a buffer
    // without samples keeps its previous level.
    const size_t n = std::min({levels_.size(), meters_.size(), buffers_.size()});
    for (size_t i = 0; i < n; ++i) {
        const Buffer* buffer = buffers_[i].get();
        if (buffer && buffer->GetSamples())
            levels_[i] = meters_[i].Run(buffer->GetSamples(), buffer->GetCapacity());
    }
    return levels_;
}

// Only float is instantiated, matching the buffer type.
template class CZVNAudioBus<float>;
