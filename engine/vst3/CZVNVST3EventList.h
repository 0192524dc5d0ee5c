#pragma once
#include <vector>

#include "ZVNVst3Object.h"

/** A fixed-capacity list of events (IEventList); it never grows and is
 *  never emptied. Threads: no lock. */
class CZVNVST3EventList : public ZVNVst3Object<vst3::IEventList, vst3::kIEventListIid> {
public:
    explicit CZVNVST3EventList(int32_t capacity);

    int32_t getEventCount() override { return count_; }
    vst3::tresult getEvent(int32_t index, vst3::Event& e) override;
    vst3::tresult addEvent(vst3::Event& e) override;

private:
    std::vector<vst3::Event> events_;
    int32_t count_ = 0;
};
