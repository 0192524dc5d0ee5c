#pragma once
#include <cstdint>

/** One channel of an audio bus: a sample array with its capacity and the
 *  number of frames that make up the current block. The array is either
 *  owned (allocated zero-filled by Allocate and freed by the buffer) or
 *  attached (a driver's or host's array, never freed here).
 *
 *  Threads: Allocate and Attach on the thread that builds the bus (the main
 *  thread for chains and plug-in wrappers, the driver's thread for the
 *  driver's own buses); the accessors on the thread that runs the block. */
template <class T>
class CZVNAudioBuffer {
public:
    /** The largest capacity a buffer accepts (0x40000000 samples and more fail). */
    static constexpr int32_t kMaxCapacity = 0x3FFFFFFF;

    CZVNAudioBuffer() = default;
    CZVNAudioBuffer(const CZVNAudioBuffer&) = delete;
    CZVNAudioBuffer& operator=(const CZVNAudioBuffer&) = delete;
    ~CZVNAudioBuffer();

    /** Replaces the array by an owned, zero-filled one of `capacity` samples.
     *  Throws std::bad_alloc for a negative capacity, one above kMaxCapacity,
     *  or when memory runs out; the buffer is then unchanged. */
    void Allocate(int32_t capacity, int32_t framesInUse);
    /** Wraps an outside array without owning it; frees an owned array first.
     *  Allocates nothing. */
    void Attach(T* samples, int32_t capacity, int32_t framesInUse) noexcept;

    T* GetSamples() const noexcept { return samples_; }
    bool IsOwned() const noexcept { return owned_; }
    int32_t GetCapacity() const noexcept { return capacity_; }
    int32_t GetFramesInUse() const noexcept { return framesInUse_; }
    void SetFramesInUse(int32_t frames) noexcept { framesInUse_ = frames; }
    /** The written mark a mixing unit sets on the buffers it adds into. */
    bool IsWritten() const noexcept { return written_; }
    void SetWritten(bool written) noexcept { written_ = written; }

private:
    void Release() noexcept;

    T* samples_ = nullptr;
    bool owned_ = false;
    int32_t capacity_ = 0;
    int32_t framesInUse_ = 0;
    bool written_ = false;
};

extern template class CZVNAudioBuffer<float>;
