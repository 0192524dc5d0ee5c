#pragma once
#include <atomic>
#include <cstdint>

#include "vst/Vst3Abi.h"

/** The reference counting every host-side VST 3 object shares: the count
 *  starts at 1 for its creator, addRef and release are atomic, and the
 *  release that reaches 0 deletes the object. queryInterface hands out the
 *  object, with a reference added, for FUnknown's id and for `Iid`; any
 *  other id answers kNoInterface and a null object.
 *
 *  Threads: addRef, release and queryInterface from any thread. */
template <class Interface, const vst3::Uid& Iid>
class ZVNVst3Object : public Interface {
public:
    ZVNVst3Object() = default;
    ZVNVst3Object(const ZVNVst3Object&) = delete;
    ZVNVst3Object& operator=(const ZVNVst3Object&) = delete;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return vst3::kInvalidArgument;
        if (vst3::kFUnknownIid.Matches(iid) || Iid.Matches(iid)) {
            addRef();
            *obj = static_cast<Interface*>(this);
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    uint32_t addRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t release() override
    {
        const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    /** The current count (for tests and the list's own bookkeeping). */
    uint32_t ReferenceCount() const { return references_.load(std::memory_order_acquire); }

protected:
    virtual ~ZVNVst3Object() = default;

private:
    std::atomic<uint32_t> references_{1};
};

/** Releases a VST 3 object held by a raw pointer and nulls the pointer. */
template <class T>
void ZVNVst3Release(T*& object)
{
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}
