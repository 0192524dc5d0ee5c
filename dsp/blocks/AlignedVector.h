#pragma once
#include <cstddef>
#include <new>
#include <vector>

/** Allocator of storage aligned to a cache line. Vector loops over buffers
 *  that malloc places 16 bytes into a page would split every other 32-byte
 *  access across two cache lines. */
template <class T, std::size_t Align = 64>
struct AlignedAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = AlignedAllocator<U, Align>;
    };

    AlignedAllocator() noexcept = default;
    template <class U>
    AlignedAllocator(const AlignedAllocator<U, Align>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(Align))); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(Align)); }

    template <class U>
    bool operator==(const AlignedAllocator<U, Align>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const AlignedAllocator<U, Align>&) const noexcept
    {
        return false;
    }
};

/** A std::vector whose data starts on a cache line. */
template <class T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;
