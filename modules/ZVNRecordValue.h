#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

/** A value of a parameter record as a 32-bit integer (truncated toward
 *  zero), or false when it has none: not a number, or out of range. Any
 *  thread. */
inline bool ZVNRecordValueToInt32(double value, int32_t& out)
{
    if (!std::isfinite(value) || value <= double(std::numeric_limits<int32_t>::min()) - 1.0 ||
        value >= double(std::numeric_limits<int32_t>::max()) + 1.0)
        return false;
    out = int32_t(value);
    return true;
}
