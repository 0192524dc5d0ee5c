#include "TubeDataReader.h"

#include "SplineTable.h"

#include <cmath>
#include <vector>

TubeDataReader::TubeDataReader(std::FILE* file)
    : file_(file)
{
    if (file_ == nullptr)
        return;
    const long here = std::ftell(file_);
    if (here >= 0 && std::fseek(file_, 0, SEEK_END) == 0) {
        size_ = std::ftell(file_);
        std::fseek(file_, here, SEEK_SET);
    }
}

long TubeDataReader::Remaining()
{
    if (file_ == nullptr || size_ < 0)
        return 0;
    const long here = std::ftell(file_);
    return here < 0 ? 0 : size_ - here;
}

bool TubeDataReader::AtEnd()
{
    return file_ != nullptr && size_ >= 0 && Remaining() == 0;
}

bool TubeDataReader::ReadDoubles(double* out, int32_t n)
{
    if (file_ == nullptr || n < 0 || Remaining() < static_cast<long>(n) * 8)
        return false;
    if (std::fread(out, sizeof(double), static_cast<size_t>(n), file_) != static_cast<size_t>(n))
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(out[i]))
            return false;
    return true;
}

bool TubeDataReader::WholeNumberInRange(double value, int32_t lo, int32_t hi, int32_t& out)
{
    if (!std::isfinite(value) || value < lo - 0.25 || value > hi + 0.25)
        return false;
    const double rounded = std::floor(value + 0.5);
    if (std::fabs(value - rounded) > 1e-6)
        return false;
    out = static_cast<int32_t>(rounded);
    return out >= lo && out <= hi;
}

SplineTable* TubeDataReader::ReadTable()
{
    double header[3];
    if (!ReadDoubles(header, 3))
        return nullptr;
    int32_t origin = 0, first = 0, last = 0;
    if (!WholeNumberInRange(header[0], -1000000, 1000000, origin) || !WholeNumberInRange(header[1], 0, 0, first)
        || !WholeNumberInRange(header[2], 1, kMaxSegments - 1, last))
        return nullptr;
    const int32_t coefficientCount = 4 * (last + 1);
    if (Remaining() < static_cast<long>(coefficientCount) * 8)
        return nullptr;
    std::vector<double> coefficients(static_cast<size_t>(coefficientCount));
    if (!ReadDoubles(coefficients.data(), coefficientCount))
        return nullptr;
    return new SplineTable(header, coefficients.data());
}

SplineTable** TubeDataReader::ReadTables(int32_t count)
{
    if (count < 1 || count > kMaxTables)
        return nullptr;
    auto** tables = new SplineTable*[static_cast<size_t>(count)]();
    for (int32_t i = 0; i < count; ++i) {
        tables[i] = ReadTable();
        if (tables[i] == nullptr) {
            DeleteTables(tables, count);
            return nullptr;
        }
    }
    return tables;
}

void TubeDataReader::DeleteTables(SplineTable** tables, int32_t count)
{
    if (tables == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        delete tables[i];
    delete[] tables;
}

bool TubeDataReader::ReadTableSet(SplineTable** arrays[], int32_t arrayCount, int32_t count,
                                  SplineTable* singles[], int32_t singleCount)
{
    for (int32_t i = 0; i < arrayCount; ++i)
        arrays[i] = nullptr;
    for (int32_t i = 0; i < singleCount; ++i)
        singles[i] = nullptr;
    bool ok = true;
    for (int32_t i = 0; ok && i < arrayCount; ++i) {
        arrays[i] = ReadTables(count);
        ok = arrays[i] != nullptr;
    }
    for (int32_t i = 0; ok && i < singleCount; ++i) {
        singles[i] = ReadTable();
        ok = singles[i] != nullptr;
    }
    if (!ok)
        DeleteTableSet(arrays, arrayCount, count, singles, singleCount);
    return ok;
}

void TubeDataReader::DeleteTableSet(SplineTable** arrays[], int32_t arrayCount, int32_t count,
                                    SplineTable* singles[], int32_t singleCount)
{
    for (int32_t i = 0; i < arrayCount; ++i) {
        DeleteTables(arrays[i], count);
        arrays[i] = nullptr;
    }
    for (int32_t i = 0; i < singleCount; ++i) {
        delete singles[i];
        singles[i] = nullptr;
    }
}
