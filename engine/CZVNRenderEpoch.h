#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

/** Lets the main thread release graph objects (chain lists, chain states,
 *  units, buses, matrices) that the audio thread may still be reading,
 *  without the audio thread ever taking a lock, allocating or running a
 *  destructor.
 *
 *  The thread that renders brackets each block with a Scope: the epoch
 *  counter is odd while a block runs. The main thread publishes a new object
 *  first and then hands the old one to Retire: when no block is running it
 *  is released at once, otherwise it waits until the counter has moved on
 *  (the block that might have seen it has ended) and is released by a later
 *  Retire or Collect, always on a non-audio thread. Because publishing is a
 *  sequentially consistent store and a block's start a sequentially
 *  consistent increment before its loads, a block either sees the new object
 *  or was already counted as running.
 *
 *  One rendering thread at a time (the driver's or the offline processor's).
 *  Threads: Scope on the rendering thread (nesting is allowed); Retire,
 *  Collect and GetRetiredCount on any other thread. */
class CZVNRenderEpoch {
public:
    /** The process-wide epoch every graph object uses. */
    static CZVNRenderEpoch& Instance();

    /** [rendering thread] Marks one block; noexcept, allocation-free. */
    class Scope {
    public:
        Scope() noexcept { Instance().Enter(); }
        ~Scope() { Instance().Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    /** [main thread] Releases `object` once no block can use it any more. */
    void Retire(std::shared_ptr<const void> object);
    /** [main thread] Releases what has become safe to release. */
    void Collect();
    /** Objects still waiting. [main thread] */
    size_t GetRetiredCount() const;

    CZVNRenderEpoch() = default;
    CZVNRenderEpoch(const CZVNRenderEpoch&) = delete;
    CZVNRenderEpoch& operator=(const CZVNRenderEpoch&) = delete;

private:
    void Enter() noexcept;
    void Leave() noexcept;

    std::atomic<uint64_t> epoch_{0};
    mutable std::mutex mutex_;
    std::vector<std::pair<uint64_t, std::shared_ptr<const void>>> retired_;
};
