#include "CZVNRenderEpoch.h"

namespace {
thread_local int t_depth = 0;
}

CZVNRenderEpoch& CZVNRenderEpoch::Instance()
{
    // Never destroyed: graph objects released during exit may still retire.
    static CZVNRenderEpoch* const epoch = new CZVNRenderEpoch;
    return *epoch;
}

void CZVNRenderEpoch::Enter() noexcept
{
    if (t_depth++ == 0)
        epoch_.fetch_add(1, std::memory_order_seq_cst);
}

void CZVNRenderEpoch::Leave() noexcept
{
    if (--t_depth == 0)
        epoch_.fetch_add(1, std::memory_order_seq_cst);
}

void CZVNRenderEpoch::Retire(std::shared_ptr<const void> object)
{
    if (!object)
        return;
    const uint64_t now = epoch_.load(std::memory_order_seq_cst);
    if ((now & 1u) != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        retired_.emplace_back(now, std::move(object));
    }
    object.reset(); // no block running: release at once (outside the lock)
    Collect();
}

void CZVNRenderEpoch::Collect()
{
    const uint64_t now = epoch_.load(std::memory_order_seq_cst);
    std::vector<std::shared_ptr<const void>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto keep = retired_.begin();
        for (auto& entry : retired_) {
            if (entry.first != now)
                ready.push_back(std::move(entry.second));
            else
                *keep++ = std::move(entry);
        }
        retired_.erase(keep, retired_.end());
    }
    // Destructors run here, without the lock: they may retire more.
    ready.clear();
}

size_t CZVNRenderEpoch::GetRetiredCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return retired_.size();
}
