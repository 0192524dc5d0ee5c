/*
 * Builds a catalogue entry, clamping the count to 0..24 and copying only that many constants. The
 * rest stay 0.
 */
#include "DatFileEntry.h"

#include <algorithm>
#include <utility>

DatFileEntry::DatFileEntry(std::string path, uint32_t checkValue, uint32_t flagWord, const double* constants,
                           int32_t count)
    : path_(std::move(path)), checkValue_(checkValue), flagWord_(flagWord),
      count_(std::clamp<int32_t>(count, 0, kMaxConstants))
{
    // With null constants all 24 stay 0 while the clamped count is still kept.
    if (constants != nullptr)
        std::copy(constants, constants + count_, constants_.begin());
}
