#pragma once
#include <cstdint>
#include <cstdio>

class SplineTable;

/** Checked reading of a tube data file: every count and size read from the
 *  file is validated against sane limits and against the bytes that are
 *  really left in the file before anything is allocated, so a truncated,
 *  corrupt or hostile file is rejected instead of trusted.
 *
 *  Used by the phase inverter and the push-pull stage while they load their
 *  files (on the thread that creates the stage library). */
class TubeDataReader {
public:
    /** Takes a file opened with "rb" (not owned, not closed). */
    explicit TubeDataReader(std::FILE* file);

    /** Largest number of segments a table of these stages may have. */
    static constexpr int32_t kMaxSegments = 100000;
    /** Largest number of tables in one array section. */
    static constexpr int32_t kMaxTables = 4096;

    /** Reads `n` doubles; false on a short read or any non-finite value. */
    bool ReadDoubles(double* out, int32_t n);

    /** `value` holds a whole number (stored as a double) within [lo, hi]. */
    static bool WholeNumberInRange(double value, int32_t lo, int32_t hi, int32_t& out);

    /** Reads one table record (3 header doubles and its coefficients) into a
     *  new table; null when the record is short, implausible or not finite. */
    SplineTable* ReadTable();

    /** Reads `count` records into a new array of new tables; null (and
     *  nothing left allocated) when any record is rejected. */
    SplineTable** ReadTables(int32_t count);

    /** Reads, in file order, `arrayCount` arrays of `count` records each into
     *  `arrays` and then `singleCount` single records into `singles`. False
     *  when any of them is rejected; then nothing read stays allocated and
     *  every pointer of both lists is null. */
    bool ReadTableSet(SplineTable** arrays[], int32_t arrayCount, int32_t count, SplineTable* singles[],
                      int32_t singleCount);

    /** Whether every byte of the file has been consumed. */
    bool AtEnd();

    /** Bytes left from the current position to the end of the file. */
    long Remaining();

    /** Deletes `count` tables of `tables` and the array itself. */
    static void DeleteTables(SplineTable** tables, int32_t count);

    /** Deletes what `ReadTableSet` read (null entries are passed over) and
     *  nulls every pointer of both lists. */
    static void DeleteTableSet(SplineTable** arrays[], int32_t arrayCount, int32_t count, SplineTable* singles[],
                               int32_t singleCount);

private:
    std::FILE* file_;
    long size_ = -1;
};
