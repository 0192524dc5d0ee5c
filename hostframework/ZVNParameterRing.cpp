#include "ZVNParameterRing.h"

#include <cstring>

ZVNParameterRing::ZVNParameterRing(size_t capacity)
{
    size_t size = 2;
    while (size < capacity)
        size <<= 1;
    slots_ = std::make_unique<Slot[]>(size);
    mask_ = size - 1;
    for (size_t i = 0; i < size; ++i)
        slots_[i].sequence.store(i, std::memory_order_relaxed);
}

ZVNParameterRing::~ZVNParameterRing() = default;

bool ZVNParameterRing::Push(std::string_view moduleName, std::string_view moduleId, std::string_view connectionName,
                            int32_t index, double value) noexcept
{
    if (moduleName.size() + moduleId.size() + connectionName.size() > kTextCapacity)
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
    char* t = slot->text;
    std::memcpy(t, moduleName.data(), moduleName.size());
    std::memcpy(t + moduleName.size(), moduleId.data(), moduleId.size());
    std::memcpy(t + moduleName.size() + moduleId.size(), connectionName.data(), connectionName.size());
    slot->lengths[0] = uint16_t(moduleName.size());
    slot->lengths[1] = uint16_t(moduleId.size());
    slot->lengths[2] = uint16_t(connectionName.size());
    slot->index = index;
    slot->value = value;
    slot->sequence.store(position + 1, std::memory_order_release);
    return true;
}
