// Fuzz target: a tube data file (".zvndat") as a user's DAT folder may hold
// it. The first byte picks the reader: the triode stage's own loader in one
// of its table modes, or the table reader every stage reads its records with
// (here laid out as the push-pull stage's file: a count, three arrays of that
// many tables and two single tables).
#include "CZVNTriodeSimulation.h"
#include "FuzzInputFile.h"
#include "SplineTable.h"
#include "SplineTableArray.h"
#include "TubeDataFile.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

void CheckTables(const SplineTable* const* tables, int32_t count)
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
    TubeDataFile file(path, TubeDataFile::Mode::kRead);
    double header = 0.0;
    int32_t count = 0;
    if (!file.ReadDoubles(&header, 1) || !TubeDataFile::WholeNumber(header, 1, 64, count))
        return;
    SplineTableArray arrays[3];
    bool ok = true;
    for (SplineTableArray& a : arrays) {
        ok = ok && file.ReadTables(count, a);
        if (ok && a.Size() != count)
            std::abort();
        if (!ok && !a.IsEmpty())
            std::abort(); // a refused read leaves the caller's tables as they were
    }
    // As the push-pull stage reads them: the second only after the first.
    std::unique_ptr<SplineTable> singles[2];
    singles[0] = ok ? file.ReadTable() : nullptr;
    singles[1] = singles[0] != nullptr ? file.ReadTable() : nullptr;
    if (singles[1] == nullptr)
        return;
    for (const SplineTableArray& a : arrays)
        CheckTables(a, count);
    const SplineTable* const list[2] = {singles[0].get(), singles[1].get()};
    CheckTables(list, 2);
    file.AtEnd();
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
