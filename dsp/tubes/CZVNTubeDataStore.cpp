#include "CZVNTubeDataStore.h"

#include "FileUtil.h"

#include <bit>
#include <cmath>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "tube data files hold little-endian doubles; add byte swapping for this target");

namespace {

// Reads and checks one record header; the coefficient count follows from it.
bool ReadHeader(std::FILE* file, double header[3], int32_t* coefficientCount)
{
    if (!CZVNTubeDataStore::ReadDoubles(header, 3, file) || !SplineTable::IsValidHeader(header))
        return false;
    const int32_t last = static_cast<int32_t>(header[2] + 0.5);
    *coefficientCount = 4 * (last + 1);
    const int64_t remaining = CZVNTubeDataStore::RemainingBytes(file);
    return remaining >= 0 && remaining >= int64_t(*coefficientCount) * 8;
}

// Reads a record's coefficients; a damaged file's NaN or infinity would turn
// every sample it touches into NaN, so such a record is refused.
bool ReadCoefficients(double* values, int32_t n, std::FILE* file)
{
    if (!CZVNTubeDataStore::ReadDoubles(values, n, file))
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

} // namespace

bool CZVNTubeDataStore::WriteDoubles(const double* values, int32_t n, std::FILE* file)
{
    if (n <= 0)
        return true;
    return std::fwrite(values, sizeof(double), static_cast<size_t>(n), file) == static_cast<size_t>(n);
}

bool CZVNTubeDataStore::ReadDoubles(double* values, int32_t n, std::FILE* file)
{
    if (n <= 0)
        return true;
    return std::fread(values, sizeof(double), static_cast<size_t>(n), file) == static_cast<size_t>(n);
}

bool CZVNTubeDataStore::WholeNumber(double stored, int32_t minimum, int32_t maximum,
                                    int32_t* out) noexcept
{
    if (!std::isfinite(stored) || stored + 0.5 < minimum || stored + 0.5 >= double(maximum) + 1.0)
        return false;
    *out = static_cast<int32_t>(stored + 0.5);
    return *out >= minimum && *out <= maximum;
}

int64_t CZVNTubeDataStore::RemainingBytes(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return -1;
    return end - here;
}

bool CZVNTubeDataStore::WriteSplineTable(const SplineTable* table, std::FILE* file)
{
    if (file == nullptr || table == nullptr || !table->HasCoefficients())
        return false;
    const double header[3] = {double(table->GetOrigin()), double(table->GetFirst()),
                              double(table->GetLast())};
    return WriteDoubles(header, 3, file) &&
           WriteDoubles(table->GetCoefficients(), table->GetCoefficientCount(), file);
}

bool CZVNTubeDataStore::WriteSplineTables(SplineTable* const* tables, int32_t count,
                                          std::FILE* file)
{
    if (count == 0)
        return true;
    if (file == nullptr || tables == nullptr || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!WriteSplineTable(tables[i], file))
            return false;
    }
    return true;
}

bool CZVNTubeDataStore::ReadSplineTable(SplineTable** table, std::FILE* file)
{
    if (file == nullptr || table == nullptr)
        return false;
    double header[3];
    int32_t n = 0;
    if (!ReadHeader(file, header, &n))
        return false;
    std::vector<double> scratch(static_cast<size_t>(n));
    if (!ReadCoefficients(scratch.data(), n, file))
        return false;
    *table = new SplineTable(header, scratch.data());
    return true;
}

bool CZVNTubeDataStore::ReadSplineTables(SplineTable*** tables, int32_t count, std::FILE* file)
{
    if (count == 0)
        return true;
    if (file == nullptr || tables == nullptr || count < 0)
        return false;
    auto** array = new SplineTable*[count]();
    std::vector<double> scratch;
    for (int32_t i = 0; i < count; ++i) {
        double header[3];
        int32_t n = 0;
        bool ok = ReadHeader(file, header, &n);
        if (ok) {
            if (scratch.size() < static_cast<size_t>(n))
                scratch.resize(static_cast<size_t>(n));
            ok = ReadCoefficients(scratch.data(), n, file);
        }
        if (!ok) {
            DeleteSplineTables(&array, i);
            return false;
        }
        array[i] = new SplineTable(header, scratch.data());
    }
    *tables = array;
    return true;
}

bool CZVNTubeDataStore::ReadSplineTableHeaders(SplineTable*** tables, int32_t count,
                                               std::FILE* file)
{
    if (count < 1)
        return true;
    if (file == nullptr || tables == nullptr)
        return false;
    auto** array = new SplineTable*[count]();
    // The coefficients are read and checked, not kept: a record that would
    // fail its later reload fails here, while the file can still be rebuilt.
    std::vector<double> scratch;
    for (int32_t i = 0; i < count; ++i) {
        double header[3];
        int32_t n = 0;
        bool ok = ReadHeader(file, header, &n);
        if (ok) {
            if (scratch.size() < static_cast<size_t>(n))
                scratch.resize(static_cast<size_t>(n));
            ok = ReadCoefficients(scratch.data(), n, file);
        }
        if (!ok) {
            DeleteSplineTables(&array, i);
            return false;
        }
        array[i] = new SplineTable(header);
    }
    *tables = array;
    return true;
}

bool CZVNTubeDataStore::ReloadSplineTableCoefficients(SplineTable* const* tables, int32_t count,
                                                      std::FILE* file)
{
    if (count < 1)
        return true;
    if (tables == nullptr || file == nullptr)
        return false;
    std::vector<double> scratch;
    for (int32_t i = 0; i < count; ++i) {
        SplineTable* table = tables[i];
        double header[3];
        int32_t n = 0;
        if (table == nullptr || !ReadHeader(file, header, &n))
            return false;
        if (int32_t(header[0] + 0.5) != table->GetOrigin() ||
            int32_t(header[1] + 0.5) != table->GetFirst() ||
            int32_t(header[2] + 0.5) != table->GetLast())
            return false;
        if (scratch.size() < static_cast<size_t>(n))
            scratch.resize(static_cast<size_t>(n));
        if (!ReadCoefficients(scratch.data(), n, file))
            return false;
        table->Reload(header, scratch.data());
    }
    return true;
}

void CZVNTubeDataStore::FreeSplineTableCoefficients(SplineTable* const* tables,
                                                    int32_t count) noexcept
{
    if (tables == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        if (tables[i] != nullptr)
            tables[i]->FreeCoefficients();
    }
}

void CZVNTubeDataStore::DeleteSplineTables(SplineTable*** tables, int32_t count) noexcept
{
    if (tables == nullptr || *tables == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        delete (*tables)[i];
    delete[] * tables;
    *tables = nullptr;
}

std::FILE* CZVNTubeDataStore::OpenDataFile(const std::string& fileName, const char* ownPath, const char* mode)
{
    const std::string path = fileName.empty() ? std::string(ownPath) : fileName;
    return OpenFileUtf8(path, mode);
}

bool CZVNTubeDataStore::CloseWrittenFile(std::FILE* file, bool ok)
{
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::ferror(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}
