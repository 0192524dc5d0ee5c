#pragma once
#include <cstdint>

/**
 * The level report of the amplifier chain: gathers one second of block peaks
 * and tells the effect whether the output clips (a block peak of 1.0 or
 * more, reported at once) or stays too quiet (the largest peak of the last
 * second between 0.0316 and 0.707, reported when the second is complete).
 *
 * Only the largest peak of a cycle is ever read, so a running maximum stands
 * for the ring of peaks: no storage, nothing uninitialised.
 *
 * Threads: owned by one chain; [audio thread].
 */
class LevelReportRing {
public:
    /** Starts a new cycle of `blocks` blocks (at least 1). */
    void SetLength(int32_t blocks) noexcept
    {
        length_ = blocks < 1 ? 1 : blocks;
        index_ = 0;
        max_ = 0.0f;
    }
    /** Changes the blocks per cycle (at least 1) and keeps the cycle under
     *  way, so that a host whose block size varies still completes cycles. */
    void Resize(int32_t blocks) noexcept { length_ = blocks < 1 ? 1 : blocks; }
    /** Blocks per cycle (0 until the first SetLength). */
    int32_t GetLength() const noexcept { return length_; }

    /** Adds one block's peak and returns that block's report: the peak when
     *  it is 1.0 or more; at the end of a cycle, the cycle's largest peak
     *  when it lies strictly between 0.0316 and 0.707, else 0; otherwise 0.
     *  Before the first SetLength every block ends a cycle. */
    float Add(float peak) noexcept
    {
        float report = peak >= 1.0f ? peak : 0.0f;
        if (peak > max_)
            max_ = peak;
        if (++index_ >= length_) {
            index_ = 0;
            const float m = max_;
            max_ = 0.0f;
            report = (m > 0.0316f && m < 0.707f) ? m : 0.0f;
        }
        return report;
    }

private:
    int32_t length_ = 0;
    int32_t index_ = 0;
    float max_ = 0.0f;
};
