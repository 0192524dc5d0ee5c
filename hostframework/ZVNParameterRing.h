#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/** A bounded queue of parameter records for the brokers: any number of
 *  threads push, one thread at a time drains. Pushing takes no lock and
 *  allocates nothing (each slot holds the record's three texts in a fixed
 *  array), so an audio thread can post a record every block; the slots are
 *  allocated once, by the constructor.
 *
 *  A push fails (answers false) when the queue is full or the texts do not
 *  fit a slot; the caller then takes its slower path. */
class ZVNParameterRing {
public:
    /** Room for the three texts of one record together. */
    static constexpr size_t kTextCapacity = 240;

    /** `capacity` is rounded up to a power of two. */
    explicit ZVNParameterRing(size_t capacity);
    ZVNParameterRing(const ZVNParameterRing&) = delete;
    ZVNParameterRing& operator=(const ZVNParameterRing&) = delete;
    ~ZVNParameterRing();

    /** Any thread; noexcept, lock-free, allocation-free. */
    bool Push(std::string_view moduleName, std::string_view moduleId, std::string_view connectionName, int32_t index,
              double value) noexcept;

    /** One popped record, valid during the callback. */
    struct View {
        std::string_view moduleName;
        std::string_view moduleId;
        std::string_view connectionName;
        int32_t index;
        double value;
    };
    /** [the draining thread] Pops at most `limit` records in push order and
     *  hands each to `sink`; answers how many it popped. */
    template <class Sink>
    size_t Drain(size_t limit, Sink&& sink)
    {
        size_t count = 0;
        while (count < limit) {
            Slot& slot = slots_[head_ & mask_];
            if (slot.sequence.load(std::memory_order_acquire) != head_ + 1)
                break;
            const char* t = slot.text;
            sink(View{std::string_view(t, slot.lengths[0]), std::string_view(t + slot.lengths[0], slot.lengths[1]),
                      std::string_view(t + slot.lengths[0] + slot.lengths[1], slot.lengths[2]), slot.index,
                      slot.value});
            slot.sequence.store(head_ + mask_ + 1, std::memory_order_release);
            ++head_;
            ++count;
        }
        return count;
    }

private:
    struct Slot {
        std::atomic<size_t> sequence{0};
        int32_t index = 0;
        double value = 0.0;
        uint16_t lengths[3] = {0, 0, 0};
        char text[kTextCapacity];
    };

    std::unique_ptr<Slot[]> slots_;
    size_t mask_;
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) size_t head_ = 0;
};
