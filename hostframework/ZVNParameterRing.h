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
 *  fit a slot; the caller then takes its slower path.
 *
 *  Levels (meter values, where only the newest counts) have a path that
 *  never fails for want of room: when the queue is full, a level waits in a
 *  small table of its own instead, one entry per record key (module name,
 *  module id, connection name, index), and a newer level of the same key
 *  replaces the waiting one. While a key waits there, its newer levels go
 *  there too, and the table drains after the queue, so the newest level is
 *  the last one delivered (a waiting level is delivered only after
 *  everything the queue held when it came). A level that is replaced, or finds neither the
 *  queue nor the table with room, is dropped and counted.
 *
 *  Threads: Push and PushLevel from any number of threads at once (noexcept,
 *  lock-free, allocation-free); Drain by one thread at a time. */
class ZVNParameterRing {
public:
    /** Room for the three texts of one record together. */
    static constexpr size_t kTextCapacity = 240;
    /** Keys whose levels can wait beside a full queue. */
    static constexpr size_t kLevelSlots = 256;

    /** `capacity` is rounded up to a power of two. */
    explicit ZVNParameterRing(size_t capacity);
    ZVNParameterRing(const ZVNParameterRing&) = delete;
    ZVNParameterRing& operator=(const ZVNParameterRing&) = delete;
    ~ZVNParameterRing();

    /** Any thread; noexcept, lock-free, allocation-free. */
    bool Push(std::string_view moduleName, std::string_view moduleId, std::string_view connectionName, int32_t index,
              double value) noexcept;

    /** What became of a level. */
    enum class LevelPush {
        kWaiting, ///< a new record waits for the drain
        kReplaced, ///< it replaced a waiting level of its key (that one is dropped)
        kDropped, ///< no room anywhere: this one is dropped
        kTooLong, ///< its texts do not fit a slot: nothing done, take the slower path
    };
    /** Pushes a level, falling back to the level table when the queue is
     *  full. Any thread; noexcept, lock-free, allocation-free. */
    LevelPush PushLevel(std::string_view moduleName, std::string_view moduleId, std::string_view connectionName,
                        int32_t index, double value) noexcept;
    /** Levels dropped so far (replaced or finding no room). Any thread. */
    uint64_t DroppedLevels() const noexcept { return droppedLevels_.load(std::memory_order_relaxed); }

    /** One popped record, valid during the callback. */
    struct View {
        std::string_view moduleName;
        std::string_view moduleId;
        std::string_view connectionName;
        int32_t index;
        double value;
    };
    /** [the draining thread] Pops at most `limit` records of the queue in
     *  push order, then every level waiting in the level table, and hands
     *  each to `sink`; answers how many it popped. */
    template <class Sink>
    size_t Drain(size_t limit, Sink&& sink)
    {
        size_t count = 0;
        while (count < limit) {
            Slot& slot = slots_[head_ & mask_];
            if (slot.sequence.load(std::memory_order_acquire) != head_ + 1)
                break;
            sink(slot.record.Viewed());
            slot.sequence.store(head_ + mask_ + 1, std::memory_order_release);
            ++head_;
            ++count;
        }
        if (waitingLevels_.load(std::memory_order_acquire) == 0)
            return count;
        for (size_t i = 0; i < kLevelSlots; ++i) {
            LevelSlot& slot = levels_[i];
            // Older levels of its key may still be in the queue. Checked
            // without taking the slot: a pusher that found it taken would
            // queue its newer level, to be delivered before this older one.
            // Only the drain empties a slot, so a full slot's mark stays put.
            if (slot.state.load(std::memory_order_acquire) != kFull || slot.after > head_)
                continue;
            // A slot a pusher holds just now waits for the next drain.
            uint32_t expected = kFull;
            if (!slot.state.compare_exchange_strong(expected, kReading, std::memory_order_acquire))
                continue;
            sink(slot.record.Viewed());
            slot.state.store(kEmpty, std::memory_order_release);
            waitingLevels_.fetch_sub(1, std::memory_order_acq_rel);
            ++count;
        }
        return count;
    }

private:
    // One record's texts, index and value in fixed storage.
    struct Record {
        int32_t index = 0;
        double value = 0.0;
        uint16_t lengths[3] = {0, 0, 0};
        char text[kTextCapacity];

        static bool Fits(std::string_view a, std::string_view b, std::string_view c) noexcept
        {
            return a.size() + b.size() + c.size() <= kTextCapacity;
        }
        void Store(std::string_view a, std::string_view b, std::string_view c, int32_t i, double v) noexcept;
        bool SameKey(std::string_view a, std::string_view b, std::string_view c, int32_t i) const noexcept;
        View Viewed() const noexcept
        {
            return View{std::string_view(text, lengths[0]), std::string_view(text + lengths[0], lengths[1]),
                        std::string_view(text + lengths[0] + lengths[1], lengths[2]), index, value};
        }
    };
    struct Slot {
        std::atomic<size_t> sequence{0};
        Record record;
    };
    enum : uint32_t { kEmpty, kWriting, kFull, kReading };
    struct LevelSlot {
        std::atomic<uint32_t> state{kEmpty};
        // The key's hash, read without holding the slot to skip other keys.
        std::atomic<uint64_t> key{0};
        // The queue's tail when the level found it full: it is delivered only
        // once the drain has taken the queue that far.
        size_t after = 0;
        Record record;
    };

    // Replaces the value of a waiting level of this key; false when none waits.
    bool ReplaceWaitingLevel(uint64_t key, std::string_view a, std::string_view b, std::string_view c, int32_t i,
                             double v) noexcept;

    std::unique_ptr<Slot[]> slots_;
    std::unique_ptr<LevelSlot[]> levels_;
    size_t mask_;
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) size_t head_ = 0;
    alignas(64) std::atomic<size_t> waitingLevels_{0};
    std::atomic<uint64_t> droppedLevels_{0};
};
