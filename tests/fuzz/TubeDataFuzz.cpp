// Fuzz target: a tube data file (".zvndat") as a user's DAT folder may hold
// it. The first byte picks the reader: the triode stage's own loader in one
// of its table modes, or the checked table reader that the phase inverter and
// the push-pull stage read their files with (here laid out as the push-pull
// stage's: a count, three arrays of that many tables and two single tables).
#include "CZVNTriodeSimulation.h"
#include "FuzzInputFile.h"
#include "SplineTable.h"
#include "TubeDataReader.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void CheckTables(SplineTable* const* tables, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const SplineTable* t = tables[i];
        if (t == nullptr || !t->HasCoefficients())
            std::abort();
        // Evaluation of a table that was read stays finite wherever it is asked.
        for (double x : {-1e9, -1.0, 0.0, 0.5, 1e9})
            if (!std::isfinite(t->Evaluate(x)))
                std::abort();
    }
}

void ReadAsTableSet(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return;
    TubeDataReader reader(file.get());
    double header = 0.0;
    int32_t count = 0;
    if (!reader.ReadDoubles(&header, 1) || !TubeDataReader::WholeNumberInRange(header, 1, 64, count))
        return;
    SplineTable** arrays[3] = {nullptr, nullptr, nullptr};
    SplineTable* singles[2] = {nullptr, nullptr};
    if (reader.ReadTableSet(arrays, 3, count, singles, 2)) {
        for (SplineTable** a : arrays)
            CheckTables(a, count);
        CheckTables(singles, 2);
        reader.AtEnd();
    } else {
        for (SplineTable** a : arrays)
            if (a != nullptr)
                std::abort(); // a refused set leaves nothing allocated
    }
    TubeDataReader::DeleteTableSet(arrays, 3, count, singles, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int32_t kModes[] = {1, 3, 7, 9, 11, 13};
    const uint8_t pick = data[0] % 7;
    const std::string path = kgfuzz::WriteInput(data + 1, size - 1, "fuzz.zvndat");
    if (pick == 6) {
        ReadAsTableSet(path);
        return 0;
    }
    CZVNTriodeSimulation stage(kModes[pick], 48000.0);
    if (stage.LoadData(path)) {
        if (!stage.AreTablesReady())
            std::abort();
    } else if (stage.AreTablesReady() || stage.GetCurveTableCount() != 0) {
        std::abort(); // a refused file changes nothing
    }
    return 0;
}
