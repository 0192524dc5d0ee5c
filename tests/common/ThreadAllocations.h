// Counts what the calling thread allocates and releases, for tests that prove
// a path allocates nothing. A test program that uses it lists
// ThreadAllocations.cpp among its sources: that file takes over the global
// allocation functions of the whole program.
#pragma once
#include <cstddef>

namespace kgtest {

/** Allocations the calling thread has made since it started. */
long ThreadAllocations();

/** Blocks the calling thread has released since it started. */
long ThreadReleases();

/** The size of the largest block the calling thread has allocated since it
 *  started or since the last ResetLargestThreadAllocation, for tests that
 *  prove the memory of a path does not grow with what it works through. */
std::size_t LargestThreadAllocation();
void ResetLargestThreadAllocation();

} // namespace kgtest
