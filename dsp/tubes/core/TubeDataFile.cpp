/*
 * Reads and writes tube data files as raw little-endian doubles. Every read is checked against the
 * bytes left, the finiteness of each value and the sanity of each record header before anything is
 * kept or allocated. Records land in a reused scratch buffer before they become tables. Writing
 * keeps a sticky success flag, so a failed write turns later writes into no-ops, and `Finish`
 * reports the outcome after flushing and closing.
 */
#include "TubeDataFile.h"

#include "FileUtil.h"
#include "SplineTable.h"

#include <bit>
#include <cmath>

static_assert(std::endian::native == std::endian::little,
              "tube data files hold little-endian doubles; add byte swapping for this target");

namespace {

// The smallest record: a header and one segment's four coefficients.
constexpr int64_t kSmallestRecordBytes = (3 + 4) * 8;
// No stage places a table this far from abscissa 0.
constexpr int32_t kMaxOrigin = 1000000;

} // namespace

// The size is measured only for reading. If the seek to the end or `ftell` fails, or the seek back
// fails, `size_` is -1, and `Remaining` then answers 0 so every read is refused.
TubeDataFile::TubeDataFile(const std::string& path, Mode mode)
    : file_(OpenFileUtf8(path, mode == Mode::kRead ? "rb" : "wb"))
{
    if (!file_ || mode != Mode::kRead)
        return;
    if (std::fseek(file_.get(), 0, SEEK_END) == 0)
        size_ = std::ftell(file_.get());
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0)
        size_ = -1;
}

// The range is checked with 0.25 slack before rounding, so the cast to int32 can never overflow.
// For example, 3.0000004 is accepted as 3, while 2.9999 rounds to 3 but differs by 1e-4 and is
// refused. The final check drops values that round just outside [lo, hi].
bool TubeDataFile::WholeNumber(double stored, int32_t lo, int32_t hi, int32_t& out) noexcept
{
    if (!std::isfinite(stored) || stored < lo - 0.25 || stored > hi + 0.25)
        return false;
    const double rounded = std::floor(stored + 0.5);
    if (std::fabs(stored - rounded) > 1e-6)
        return false;
    out = static_cast<int32_t>(rounded);
    return out >= lo && out <= hi;
}

// An unknown size or a failing `ftell` gives 0, which makes every size-checked read fail rather
// than guess.
int64_t TubeDataFile::Remaining()
{
    if (!file_ || size_ < 0)
        return 0;
    const long here = std::ftell(file_.get());
    return here < 0 ? 0 : size_ - here;
}

bool TubeDataFile::Seek(int64_t offset)
{
    return file_ && offset >= 0 && std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) == 0;
}

// The size is checked before fread, so nothing is read past the end. On failure `out` may be
// partly filled, which is why `ReadHeader` reads into a local buffer first.
bool TubeDataFile::ReadDoubles(double* out, int32_t n)
{
    if (!file_ || n < 0 || Remaining() < int64_t(n) * 8)
        return false;
    if (std::fread(out, sizeof(double), static_cast<size_t>(n), file_.get()) != static_cast<size_t>(n))
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(out[i]))
            return false;
    return true;
}

// The coefficient block covers segments 0 to last even when first is above 0. For example, first 2
// and last 9 give 40 coefficients, so 320 bytes must remain after the header.
bool TubeDataFile::ReadRecordHeader(double header[3], int32_t& coefficientCount)
{
    // whole numbers, 0 <= first <= last < kMaxSegments, a moderate origin
    int32_t origin = 0, first = 0, last = 0;
    if (!ReadDoubles(header, 3) || !WholeNumber(header[0], -kMaxOrigin, kMaxOrigin, origin) ||
        !WholeNumber(header[1], 0, SplineTable::kMaxSegments - 1, first) ||
        !WholeNumber(header[2], first, SplineTable::kMaxSegments - 1, last))
        return false;
    coefficientCount = 4 * (last + 1);
    return Remaining() >= int64_t(coefficientCount) * 8;
}

// `scratch_` is reused for every record. Its contents hold only until the next read.
bool TubeDataFile::ReadRecord(double header[3])
{
    int32_t n = 0;
    if (!ReadRecordHeader(header, n))
        return false;
    scratch_.resize(static_cast<size_t>(n));
    return ReadDoubles(scratch_.data(), n);
}

std::unique_ptr<SplineTable> TubeDataFile::ReadTable()
{
    double header[3];
    if (!ReadRecord(header))
        return nullptr;
    return std::make_unique<SplineTable>(header, scratch_.data());
}

// The int64 constant widens the product, so it cannot overflow. Each record takes at least 56
// bytes, so a count larger than the remaining bytes / 56 is refused before `reserve` allocates
// anything.
bool TubeDataFile::ReadRecords(int32_t count, bool keepCoefficients, SplineTableArray& tables)
{
    // Nothing is allocated for records the file cannot hold.
    if (count < 0 || Remaining() < count * kSmallestRecordBytes)
        return false;
    std::vector<std::unique_ptr<SplineTable>> read;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        double header[3];
        if (!ReadRecord(header))
            return false;
        read.push_back(keepCoefficients ? std::make_unique<SplineTable>(header, scratch_.data())
                                        : std::make_unique<SplineTable>(header));
    }
    // The caller's array is replaced only after every record was read. A count of 0 gives an empty
    // array.
    tables = SplineTableArray(std::move(read));
    return true;
}

bool TubeDataFile::ReadTables(int32_t count, SplineTableArray& tables)
{
    return ReadRecords(count, true, tables);
}

bool TubeDataFile::ReadTableHeaders(int32_t count, SplineTableArray& tables)
{
    return ReadRecords(count, false, tables);
}

// Each header is checked against its table's grid before the coefficients are read. A mismatch
// therefore stops the reload before that table changes.
bool TubeDataFile::ReloadCoefficients(const SplineTableArray& tables)
{
    for (int32_t i = 0; i < tables.Size(); ++i) {
        SplineTable* table = tables[i];
        double header[3];
        int32_t n = 0;
        if (!ReadRecordHeader(header, n))
            return false;
        const SplineTable fromFile(header);
        if (!fromFile.SameGrid(*table))
            return false;
        scratch_.resize(static_cast<size_t>(n));
        if (!ReadDoubles(scratch_.data(), n))
            return false;
        table->Reload(header, scratch_.data());
    }
    return true;
}

// A missing file or a negative count clears the flag for good. A count of 0 writes nothing and
// just reports the flag.
bool TubeDataFile::WriteDoubles(const double* values, int32_t n)
{
    if (!file_ || n < 0)
        writeOk_ = false;
    if (writeOk_ && n > 0)
        writeOk_ = std::fwrite(values, sizeof(double), static_cast<size_t>(n), file_.get()) == static_cast<size_t>(n);
    return writeOk_;
}

bool TubeDataFile::WriteTable(const SplineTable* table)
{
    if (table == nullptr || !table->HasCoefficients()) {
        writeOk_ = false;
        return false;
    }
    const double header[3] = {double(table->GetOrigin()), double(table->GetFirst()), double(table->GetLast())};
    return WriteDoubles(header, 3) && WriteDoubles(table->GetCoefficients(), table->GetCoefficientCount());
}

// The result of `WriteTable` is not needed here. Its failure clears `writeOk_`, and that ends the
// loop.
bool TubeDataFile::WriteTables(const SplineTable* const* tables, int32_t count)
{
    if (count < 0 || (count > 0 && tables == nullptr))
        writeOk_ = false;
    for (int32_t i = 0; writeOk_ && i < count; ++i)
        WriteTable(tables[i]);
    return writeOk_;
}

// Every step runs even after an earlier one failed, because `ok` sits on the right of each &&. The
// file is therefore always closed. `release` hands the handle to fclose so `Closer` does not close
// it a second time, and `IsOpen` answers false afterwards.
bool TubeDataFile::Finish()
{
    if (!file_)
        return false;
    bool ok = writeOk_;
    ok = std::fflush(file_.get()) == 0 && ok;
    ok = std::ferror(file_.get()) == 0 && ok;
    ok = std::fclose(file_.release()) == 0 && ok;
    return ok;
}
