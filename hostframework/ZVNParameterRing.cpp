#include "ZVNParameterRing.h"

#include <cstring>

namespace {

// FNV-1a over the texts (each ended by a zero) and the index.
uint64_t KeyHash(std::string_view a, std::string_view b, std::string_view c, int32_t index) noexcept
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (std::string_view text : {a, b, c}) {
        for (char ch : text)
            add(static_cast<unsigned char>(ch));
        add(0);
    }
    for (int shift = 0; shift < 32; shift += 8)
        add(static_cast<unsigned char>(uint32_t(index) >> shift));
    return hash;
}

} // namespace

ZVNParameterRing::ZVNParameterRing(size_t capacity)
{
    size_t size = 2;
    while (size < capacity)
        size <<= 1;
    slots_ = std::make_unique<Slot[]>(size);
    levels_ = std::make_unique<LevelSlot[]>(kLevelSlots);
    mask_ = size - 1;
    for (size_t i = 0; i < size; ++i)
        slots_[i].sequence.store(i, std::memory_order_relaxed);
}

ZVNParameterRing::~ZVNParameterRing() = default;

bool ZVNParameterRing::Push(std::string_view moduleName, std::string_view moduleId, std::string_view connectionName,
                            int32_t index, double value) noexcept
{
    if (!Record::Fits(moduleName, moduleId, connectionName))
        return false;
    size_t position = tail_.load(std::memory_order_relaxed);
    Slot* slot = nullptr;
    for (;;) {
        slot = &slots_[position & mask_];
        const size_t sequence = slot->sequence.load(std::memory_order_acquire);
        const auto difference = static_cast<std::ptrdiff_t>(sequence - position);
        if (difference == 0) {
            if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                break;
        } else if (difference < 0) {
            return false; // full
        } else {
            position = tail_.load(std::memory_order_relaxed);
        }
    }
    slot->record.Store(moduleName, moduleId, connectionName, index, value);
    slot->sequence.store(position + 1, std::memory_order_release);
    return true;
}

ZVNParameterRing::LevelPush ZVNParameterRing::PushLevel(std::string_view moduleName, std::string_view moduleId,
                                                        std::string_view connectionName, int32_t index,
                                                        double value) noexcept
{
    if (!Record::Fits(moduleName, moduleId, connectionName))
        return LevelPush::kTooLong;
    const uint64_t key = KeyHash(moduleName, moduleId, connectionName, index);
    // While a level of this key waits in the table, newer ones join it
    // there: one put in the queue now would be delivered before it.
    const bool waiting = waitingLevels_.load(std::memory_order_acquire) != 0;
    if (waiting && ReplaceWaitingLevel(key, moduleName, moduleId, connectionName, index, value)) {
        droppedLevels_.fetch_add(1, std::memory_order_relaxed);
        return LevelPush::kReplaced;
    }
    if (Push(moduleName, moduleId, connectionName, index, value))
        return LevelPush::kWaiting;
    for (size_t i = 0; i < kLevelSlots; ++i) {
        LevelSlot& slot = levels_[i];
        uint32_t expected = kEmpty;
        if (slot.state.load(std::memory_order_relaxed) != kEmpty ||
            !slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire))
            continue;
        slot.record.Store(moduleName, moduleId, connectionName, index, value);
        slot.key.store(key, std::memory_order_relaxed);
        slot.after = tail_.load(std::memory_order_relaxed);
        waitingLevels_.fetch_add(1, std::memory_order_acq_rel);
        slot.state.store(kFull, std::memory_order_release);
        return LevelPush::kWaiting;
    }
    droppedLevels_.fetch_add(1, std::memory_order_relaxed);
    return LevelPush::kDropped;
}

bool ZVNParameterRing::ReplaceWaitingLevel(uint64_t key, std::string_view a, std::string_view b, std::string_view c,
                                           int32_t i, double v) noexcept
{
    for (size_t s = 0; s < kLevelSlots; ++s) {
        LevelSlot& slot = levels_[s];
        if (slot.state.load(std::memory_order_acquire) != kFull || slot.key.load(std::memory_order_relaxed) != key)
            continue;
        // Held while the texts are compared, so the drain cannot take it
        // half replaced; a slot the drain holds is left to it.
        uint32_t expected = kFull;
        if (!slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire))
            continue;
        const bool same = slot.record.SameKey(a, b, c, i);
        if (same)
            slot.record.value = v;
        slot.state.store(kFull, std::memory_order_release);
        if (same)
            return true;
    }
    return false;
}

void ZVNParameterRing::Record::Store(std::string_view a, std::string_view b, std::string_view c, int32_t i,
                                     double v) noexcept
{
    std::memcpy(text, a.data(), a.size());
    std::memcpy(text + a.size(), b.data(), b.size());
    std::memcpy(text + a.size() + b.size(), c.data(), c.size());
    lengths[0] = uint16_t(a.size());
    lengths[1] = uint16_t(b.size());
    lengths[2] = uint16_t(c.size());
    index = i;
    value = v;
}

bool ZVNParameterRing::Record::SameKey(std::string_view a, std::string_view b, std::string_view c,
                                       int32_t i) const noexcept
{
    const View own = Viewed();
    return own.index == i && own.moduleName == a && own.moduleId == b && own.connectionName == c;
}
