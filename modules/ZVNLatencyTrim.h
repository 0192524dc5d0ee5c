#pragma once
#include <cstdint>

template <class T>
class CZVNAudioBus;

/** Lines an offline run's output up with its input: the first `latency`
 *  frames a program puts out are the delay it adds, so they are dropped, and
 *  after the input ends the run goes on with silence until as many frames
 *  have come out as went in (the program's tail). Pure bookkeeping; any
 *  thread, one at a time. */
class ZVNLatencyTrim {
public:
    /** Frames to keep of one processed block: from `first`, `count` frames. */
    struct Range {
        int64_t first = 0;
        int64_t count = 0;
    };

    /** The frames still to drop; set before the first block is taken. */
    void SetLatency(int64_t frames) noexcept { toDrop_ = frames > 0 ? frames : 0; }
    /** Takes a block the program processed whole (`processed` frames, the
     *  program's block size), whose first `input` frames came from the file
     *  and the rest were silence (a short last block, the tail). */
    Range Take(int64_t processed, int64_t input) noexcept;
    /** Frames the output still owes the input: the tail to render. */
    int64_t Owed() const noexcept { return taken_ - kept_; }

    /** Keeps only `range` of the bus's frames in use: moves them to the
     *  start and makes their count the frames in use. [no allocation] */
    static void Apply(CZVNAudioBus<float>& bus, const Range& range) noexcept;

private:
    int64_t toDrop_ = 0;
    int64_t taken_ = 0;
    int64_t kept_ = 0;
};
