#pragma once
#include "SplineTableArray.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class SplineTable;

/** A tube data file (".zvndat") open for reading or for writing: the one
 *  reader and writer of what every tube stage's file is made of, little-
 *  endian IEEE-754 doubles (no magic, no version) in two kinds of pieces.
 *
 *  - Plain doubles: a stage's header, whole numbers stored as doubles.
 *  - Table records: origin, first, last as doubles followed by
 *    4 x (last + 1) coefficients.
 *
 *  Each stage's own reader and writer put these pieces in its layout.
 *
 *  Reading checks each piece before it keeps it and allocates nothing for
 *  records the file cannot hold: a short read, a value that is no finite
 *  number, a table header that is not a sane header (whole numbers,
 *  0 <= first <= last < `SplineTable::kMaxSegments`, |origin| <= 1000000)
 *  or a record that runs past the end of the file fails the read and leaves
 *  the caller's tables as they were. A file is never trusted beyond what it
 *  holds.
 *
 *  Writing keeps its first failure: once a write failed, later writes do
 *  nothing and `Finish` answers false.
 *
 *  The file is closed when the object goes. Threads: [main thread]. */
class TubeDataFile {
public:
    enum class Mode { kRead, kWrite };

    /** Opens the file at the UTF-8 `path`; to write, it is created or
     *  emptied. `IsOpen` tells whether that worked. */
    TubeDataFile(const std::string& path, Mode mode);
    TubeDataFile(const TubeDataFile&) = delete;
    TubeDataFile& operator=(const TubeDataFile&) = delete;

    bool IsOpen() const noexcept { return file_ != nullptr; }

    /** A whole number stored as a double (within 1e-6 of one) that lies in
     *  [lo, hi]; false otherwise (also for NaN and infinities). */
    static bool WholeNumber(double stored, int32_t lo, int32_t hi, int32_t& out) noexcept;

    // ------------------------------------------------------------ reading

    /** Reads exactly `n` doubles; false on a short read or when any of them
     *  is not finite. */
    bool ReadDoubles(double* out, int32_t n);
    /** Reads a stage's header: a struct of doubles naming the header's
     *  fields in file order (as `ReadDoubles`; `header` untouched on failure). */
    template <typename Header>
    bool ReadHeader(Header& header)
    {
        CheckHeaderType<Header>();
        double values[kDoublesIn<Header>];
        if (!ReadDoubles(values, kDoublesIn<Header>))
            return false;
        std::memcpy(&header, values, sizeof header);
        return true;
    }
    /** One record into a new table; null when it is refused. */
    std::unique_ptr<SplineTable> ReadTable();
    /** `count` records into `tables` (count 0: no tables). False, `tables`
     *  untouched, when count is negative or any record is refused. */
    bool ReadTables(int32_t count, SplineTableArray& tables);
    /** As `ReadTables`, keeping only each record's header: the tables come
     *  released. Every coefficient block is still read and checked, so a
     *  record that would fail its later reload fails here. */
    bool ReadTableHeaders(int32_t count, SplineTableArray& tables);
    /** Reads one record per table of `tables` into it (`SplineTable::Reload`);
     *  each record's header must equal its table's. On a failure the tables
     *  before it keep their new coefficients (the caller decides whether to
     *  release them). */
    bool ReloadCoefficients(const SplineTableArray& tables);
    /** Moves the read position to `offset` bytes from the start. */
    bool Seek(int64_t offset);
    /** Bytes from the read position to the end of the file. */
    int64_t Remaining();
    /** Whether every byte of the file has been read. */
    bool AtEnd() { return IsOpen() && Remaining() == 0; }

    // ------------------------------------------------------------ writing

    /** Writes `n` doubles. */
    bool WriteDoubles(const double* values, int32_t n);
    /** Writes a stage's header (see `ReadHeader`). */
    template <typename Header>
    bool WriteHeader(const Header& header)
    {
        CheckHeaderType<Header>();
        double values[kDoublesIn<Header>];
        std::memcpy(values, &header, sizeof header);
        return WriteDoubles(values, kDoublesIn<Header>);
    }
    /** Writes one record; a null table or one without coefficients fails. */
    bool WriteTable(const SplineTable* table);
    /** Writes `count` records back to back (count 0: nothing); stops at the
     *  first table that cannot be written, the records before it written.
     *  A negative count fails. */
    bool WriteTables(const SplineTable* const* tables, int32_t count);
    /** Flushes and closes the written file; true only when every write, the
     *  flush and the close succeeded. */
    bool Finish();

private:
    template <typename Header>
    static constexpr int32_t kDoublesIn = static_cast<int32_t>(sizeof(Header) / sizeof(double));
    template <typename Header>
    static constexpr void CheckHeaderType()
    {
        static_assert(std::is_trivially_copyable_v<Header> && std::is_standard_layout_v<Header> &&
                          sizeof(Header) % sizeof(double) == 0 && alignof(Header) == alignof(double),
                      "a header is a plain struct of doubles");
    }

    struct Closer {
        void operator()(std::FILE* f) const noexcept { std::fclose(f); }
    };
    bool ReadRecordHeader(double header[3], int32_t& coefficientCount);
    /** One record: its header into `header`, its coefficients into
     *  `scratch_`; false when the file cannot hold it. */
    bool ReadRecord(double header[3]);
    bool ReadRecords(int32_t count, bool keepCoefficients, SplineTableArray& tables);

    std::unique_ptr<std::FILE, Closer> file_;
    int64_t size_ = -1; // bytes in a file opened to read
    bool writeOk_ = true; // no write has failed yet
    std::vector<double> scratch_; // one record's coefficients
};
