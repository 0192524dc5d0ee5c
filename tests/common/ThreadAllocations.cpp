#include "ThreadAllocations.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
thread_local long t_allocations = 0;
thread_local long t_releases = 0;
thread_local std::size_t t_largest = 0;

void Count(std::size_t size)
{
    ++t_allocations;
    if (size > t_largest)
        t_largest = size;
}
} // namespace

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KG_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

#ifdef KG_COUNT_WITH_SANITIZER_HOOKS
// clang links ThreadSanitizer's runtime into the program together with global
// allocation functions of its own, which a program cannot replace there: the
// runtime's hooks count instead, and they see malloc too.
#include <sanitizer/allocator_interface.h>

namespace {
void OnAllocation(const volatile void*, std::size_t size)
{
    Count(size);
}
void OnRelease(const volatile void* p)
{
    if (p)
        ++t_releases;
}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
} // namespace
#else
// The replacements pair malloc with free; GCC cannot see that through the
// inlined standard allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    Count(size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (p)
        ++t_releases;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    if (p)
        ++t_releases;
    std::free(p);
}

// A sanitizer's runtime brings its own nothrow forms, which would not pair
// with the delete above: code that allocates with new (std::nothrow), as the
// plug-in library does, gets these.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count(size);
    return std::malloc(size ? size : 1);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    if (p)
        ++t_releases;
    std::free(p);
}
#endif

long kgtest::ThreadAllocations()
{
    return t_allocations;
}

long kgtest::ThreadReleases()
{
    return t_releases;
}

std::size_t kgtest::LargestThreadAllocation()
{
    return t_largest;
}

void kgtest::ResetLargestThreadAllocation()
{
    t_largest = 0;
}
