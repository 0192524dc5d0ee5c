#pragma once
#include "SplineTable.h"

#include <cstdint>
#include <cstdio>
#include <string>

/** The tube data part of a stage: reading and writing spline-table records
 *  and whole-number / double sections of a tube data file (".zvndat": little-
 *  endian IEEE-754 doubles, no magic, no version).
 *
 *  A table record is origin, first, last as doubles followed by
 *  4 x (last + 1) coefficients. A table array is a plain array of owned
 *  `SplineTable` pointers with its count kept elsewhere.
 *
 *  Every read checks what it reads: a short read, a header that is not a
 *  sane table header, or a record that runs past the end of the file fails
 *  the read and leaves the caller's array untouched. A file is never trusted
 *  beyond what it holds.
 *
 *  The operations use no state of the store. Threads: [main thread]. */
class CZVNTubeDataStore {
public:
    /** One record: false without a file or table; otherwise true when every
     *  double was written. */
    static bool WriteSplineTable(const SplineTable* table, std::FILE* file);
    /** `count` records back to back. Count 0: true without writing. No file
     *  or array: false. A null table (or one without coefficients) stops with
     *  false; the records before it stay written. */
    static bool WriteSplineTables(SplineTable* const* tables, int32_t count, std::FILE* file);

    /** One record into a new table at `*table` (which the caller owns);
     *  false (and `*table` unchanged) on any failure. */
    static bool ReadSplineTable(SplineTable** table, std::FILE* file);
    /** `count` records into a new array at `*tables`. Count 0: true, the
     *  caller's pointer untouched. Negative count, no file, or any bad record:
     *  false, nothing allocated remains. */
    static bool ReadSplineTables(SplineTable*** tables, int32_t count, std::FILE* file);
    /** As `ReadSplineTables`, keeping only headers: the tables are released.
     *  Each coefficient block is still read and checked (whole, every value
     *  finite). Count < 1: true, untouched. */
    static bool ReadSplineTableHeaders(SplineTable*** tables, int32_t count, std::FILE* file);
    /** Reads `count` records into the existing tables with `Reload`. Each
     *  record's header must equal the table's header. Count < 1 or a missing
     *  array/file: nothing done, true only for count < 1. On failure the
     *  tables already reloaded keep their coefficients (the caller decides
     *  whether to release them). */
    static bool ReloadSplineTableCoefficients(SplineTable* const* tables, int32_t count,
                                              std::FILE* file);
    /** `FreeCoefficients` on every non-null table of the array. */
    static void FreeSplineTableCoefficients(SplineTable* const* tables, int32_t count) noexcept;
    /** Deletes every table of the array and the array, then nulls `*tables`. */
    static void DeleteSplineTables(SplineTable*** tables, int32_t count) noexcept;

    /** Writes n doubles; true when all were written. */
    static bool WriteDoubles(const double* values, int32_t n, std::FILE* file);
    /** Reads exactly n doubles; false on a short read. */
    static bool ReadDoubles(double* values, int32_t n, std::FILE* file);
    /** A whole number stored as a double, read back by + 0.5 and truncation;
     *  false when it is not finite or outside [minimum, maximum]. */
    static bool WholeNumber(double stored, int32_t minimum, int32_t maximum, int32_t* out) noexcept;
    /** Bytes from the current position to the end of the file, or -1. */
    static int64_t RemainingBytes(std::FILE* file);

    /** Opens a stage's data file with `mode`: `fileName`, or the stage's own
     *  `ownPath` when `fileName` is empty. Null when it cannot be opened. */
    static std::FILE* OpenDataFile(const std::string& fileName, const char* ownPath, const char* mode);
    /** Flushes and closes a file written so far with result `ok`; true only
     *  when `ok` holds and the flush, the error state and the close are all
     *  clean. The file is closed in every case. */
    static bool CloseWrittenFile(std::FILE* file, bool ok);
};
