#pragma once
#include "Meter.h"
#include "MeterClient.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The meters of an instance with peak hold between polls, so that a peak
 *  between two polls reaches every reader. [main thread] */
class MeterSet {
public:
    /** Index that ReadPeak takes for all meters. */
    static constexpr int32_t kAllMeters = -1;

    /** Remembers the process and its type word. */
    void Initialize(MeterClient* process);
    /** Takes a meter; CDAEError -7053 for null. */
    void AddMeter(Meter* meter);
    int32_t GetCount() const noexcept { return int32_t(meters.size()); }
    /** The meter at a 1-based index; CDAEError -7401 when there is none. */
    Meter& GetMeter(int32_t index) const;
    int32_t CountOfType(int32_t type) const;
    /** 1-based index of the n-th meter of a type, 0 when there are fewer. */
    int32_t IndexOfType(int32_t type, int32_t n) const;
    /** Reads one meter (1-based index, written to `out`) or all meters
     *  (kAllMeters: `values` and `clips` receive them), refreshing from the
     *  process at most every second tick; with `reset`, refreshes and clears
     *  every held peak and clip. The tables hold GetCount() entries. An index
     *  of 0 or past the count throws CDAEError -7401. */
    void ReadPeak(uint8_t reader, int32_t* values, uint8_t* clips, int32_t index, int32_t* out, bool reset);

private:
    int32_t lastRefreshTick = 0;
    MeterClient* process = nullptr;
    uint32_t typeWord = 0;
    std::vector<std::unique_ptr<Meter>> meters;
};
