/*
 * Owns or wraps one channel's sample array: Allocate and Attach both drop the previous array
 * through Release, which frees it only when owned.
 */
#include "CZVNAudioBuffer.h"

#include <cstddef>
#include <new>

template <class T>
CZVNAudioBuffer<T>::~CZVNAudioBuffer()
{
    Release();
}

template <class T>
void CZVNAudioBuffer<T>::Release() noexcept
{
    if (owned_)
        delete[] samples_;
    samples_ = nullptr;
    owned_ = false;
}

template <class T>
void CZVNAudioBuffer<T>::Allocate(int32_t capacity, int32_t framesInUse)
{
    if (capacity < 0 || capacity > kMaxCapacity)
        throw std::bad_alloc();
    // Allocated zero-filled before Release, so a throw here leaves the old array in place.
    T* fresh = new T[std::size_t(capacity)]();
    Release();
    samples_ = fresh;
    owned_ = true;
    capacity_ = capacity;
    framesInUse_ = framesInUse;
}

template <class T>
void CZVNAudioBuffer<T>::Attach(T* samples, int32_t capacity, int32_t framesInUse) noexcept
{
    Release();
    samples_ = samples;
    owned_ = false;
    capacity_ = capacity;
    framesInUse_ = framesInUse;
}

template class CZVNAudioBuffer<float>;
