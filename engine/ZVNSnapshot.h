#pragma once
#include "CZVNRenderEpoch.h"

#include <atomic>
#include <memory>

/** One piece of graph state that the main thread replaces as a whole and the
 *  audio thread reads: Publish stores the new object (sequentially
 *  consistent) and hands the old one to the render epoch, so it is released
 *  on the main thread once no block can still be reading it.
 *
 *  Threads: Publish, Current and destruction on the main thread; Read on
 *  the rendering thread inside a CZVNRenderEpoch::Scope (noexcept, no lock,
 *  no allocation, no reference count touched). */
template <class T>
class ZVNSnapshot {
public:
    ZVNSnapshot() = default;
    ZVNSnapshot(const ZVNSnapshot&) = delete;
    ZVNSnapshot& operator=(const ZVNSnapshot&) = delete;
    ~ZVNSnapshot() { CZVNRenderEpoch::Instance().Retire(std::move(owner_)); }

    /** [main thread] */
    void Publish(std::shared_ptr<const T> next)
    {
        std::shared_ptr<const T> old = std::move(owner_);
        owner_ = std::move(next);
        live_.store(owner_.get(), std::memory_order_seq_cst);
        CZVNRenderEpoch::Instance().Retire(std::move(old));
    }
    /** [main thread] The object last published (may be empty). */
    const std::shared_ptr<const T>& Current() const noexcept { return owner_; }
    /** [rendering thread, inside a block] The object last published, or null. */
    const T* Read() const noexcept { return live_.load(std::memory_order_seq_cst); }

private:
    std::shared_ptr<const T> owner_;
    std::atomic<const T*> live_{nullptr};
};
