/*
 * Keeps events in storage sized once at construction: addEvent fills slots in order until that
 * capacity is reached, and getEvent reads only slots below the current count.
 */
#include "CZVNVST3EventList.h"

#include <algorithm>

// A negative capacity becomes zero, so every later add fails.
CZVNVST3EventList::CZVNVST3EventList(int32_t capacity) : events_(size_t(std::max(capacity, 0)))
{
}

vst3::tresult CZVNVST3EventList::getEvent(int32_t index, vst3::Event& e)
{
    if (index < 0 || index >= count_)
        return vst3::kResultFalse;
    e = events_[size_t(index)];
    return vst3::kResultOk;
}

vst3::tresult CZVNVST3EventList::addEvent(vst3::Event& e)
{
    if (size_t(count_) >= events_.size())
        return vst3::kResultFalse;
    events_[size_t(count_++)] = e;
    return vst3::kResultOk;
}
