/*
 * Tests the stage library that builds, saves, loads and shares tube-stage tables: triode
 * prototypes, the inverter at index 32 and the push-pull stages at 37 and 38. From an empty folder
 * the library builds every stage and writes its file. A later library loads them instead and must
 * render bit for bit the same. Triode tables stay released until RaiseModelUse followed by
 * UpdateTableUse loads them, and they are released again once the use count reaches zero and
 * UpdateTableUse runs. Damaged files are rebuilt and rewritten, while stages whose files cannot be
 * written keep their built tables in memory.
 */
#include "CZVNTriodeInvertorSimulation.h"
#include "CZVNTriodeSimulation.h"
#include "CZVNTubePowerAmps.h"
#include "PushPullStage.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace {

using stagetest::BuiltDataFolder;

// The indices that a build from an empty folder must report as built and must write.
const std::set<int32_t> kAllStages = {0, 1, 2, 3, 4, 5, 6, 32, 37, 38};

/** One block of a sine through a fresh clone of triode prototype `index`. */
std::vector<double> RenderTriode(const TubeStageLibrary& library, int32_t index, double rate = 48000.0)
{
    // The clone is built from the prototype pointer; the rate change applies to the clone alone.
    CZVNTriodeSimulation clone(library.GetTriodeStage(index));
    clone.SetSampleRate(rate);
    std::vector<double> in(2048), out(2048);
    for (int n = 0; n < 2048; ++n)
        in[static_cast<size_t>(n)] = stagetest::Sine(n, 1.5, 330.0, rate);
    clone.ProcessBlock(in.data(), out.data(), 2048);
    return out;
}

std::vector<double> RenderPowerAmp(TubeStageLibrary& library, int type)
{
    CZVNTubePowerAmps amp(library, BuiltDataFolder());
    amp.SetSampleRate(96000.0);
    amp.SetType(type, false);
    amp.SetPresence(0.3f);
    std::vector<double> out(4096);
    for (int n = 0; n < 4096; ++n)
        out[static_cast<size_t>(n)] = amp.ProcessSample(stagetest::Sine(n, 1.0, 220.0, 96000.0));
    return out;
}

// Compares bytes, not values, so 0.0 and −0.0 count as different and the comparison is stricter
// than ==.
bool BitIdentical(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Returns false at the first triode whose in-memory state differs from `expected`.
bool AllTriodesInMemory(const TubeStageLibrary& library, bool expected)
{
    for (int32_t index = 0; index < TubeStageLibrary::kTriodeCount; ++index)
        if (library.GetTriodeStage(index)->AreTablesInMemory() != expected)
            return false;
    return true;
}

// From an empty folder: every stage builds and is saved; the next library
// loads everything, builds nothing, and renders bit for bit the same.
TEST(TubeStageLibraryTest, BuildsSavesThenLoadsBitIdentical)
{
    kgtest::TempDir dir;
    TubeStageLibrary first(dir.folder());
    EXPECT_EQ(first.GetBuiltStages(), kAllStages);
    // An empty unsaved set means every built stage's file was written.
    EXPECT_TRUE(first.GetUnsavedStages().empty());
    CZVNDatCatalogue catalogue(dir.folder());
    for (int32_t index : kAllStages)
        EXPECT_TRUE(std::filesystem::exists(catalogue.FindEntry(index)->GetPath())) << index;
    // With no model use raised yet, nothing counts as loaded, although every stage was just built.
    EXPECT_FALSE(first.IsTablesLoaded(1));
    EXPECT_TRUE(AllTriodesInMemory(first, false)) << "released until a model uses them";

    TubeStageLibrary second(dir.folder());
    EXPECT_TRUE(second.GetBuiltStages().empty());
    for (auto* library : {&first, &second}) {
        // Raising the use count loads nothing by itself; UpdateTableUse performs the load.
        library->RaiseModelUse();
        library->UpdateTableUse();
        EXPECT_TRUE(AllTriodesInMemory(*library, true));
    }
    for (int32_t index = 0; index < TubeStageLibrary::kTriodeCount; ++index)
        EXPECT_TRUE(BitIdentical(RenderTriode(first, index), RenderTriode(second, index))) << index;
    for (int type = 0; type < CZVNTubePowerAmps::kTypeCount; ++type)
        EXPECT_TRUE(BitIdentical(RenderPowerAmp(first, type), RenderPowerAmp(second, type))) << type;
}

// Table release follows the model's use count across zero.
TEST(TubeStageLibraryTest, ReleasesAndReloadsTablesByUseCount)
{
    TubeStageLibrary library(BuiltDataFolder());
    ASSERT_TRUE(library.GetBuiltStages().empty());
    EXPECT_TRUE(AllTriodesInMemory(library, false));
    // The triodes still render before their tables are loaded, and the output differs from the
    // loaded render below.
    const std::vector<double> placeholder = RenderTriode(library, 3);

    library.RaiseModelUse();
    library.RaiseModelUse();
    library.UpdateTableUse();
    EXPECT_TRUE(library.IsTablesLoaded(1));
    EXPECT_TRUE(AllTriodesInMemory(library, true));
    const std::vector<double> loaded = RenderTriode(library, 3);
    EXPECT_FALSE(BitIdentical(placeholder, loaded));

    // Two raises then one lower leave one user, so the update keeps the tables.
    library.LowerModelUse();
    library.UpdateTableUse();
    EXPECT_TRUE(AllTriodesInMemory(library, true)) << "one instance still uses the model";
    library.LowerModelUse();
    // A third lower against two raises leaves the count at 0, not −1.
    library.LowerModelUse();
    EXPECT_EQ(library.GetModelUseCount(1), 0);
    // The release happens only at this update, once the count reads zero.
    library.UpdateTableUse();
    EXPECT_FALSE(library.IsTablesLoaded(1));
    EXPECT_TRUE(AllTriodesInMemory(library, false));
    // The inverter and the push-pull stages keep their tables.
    EXPECT_TRUE(library.GetInverterStage(32)->IsTablesReady());
    EXPECT_NE(library.GetPushPullStage(37)->GetPlateTable1(0), nullptr);

    // Reloading after a release renders exactly as the first load did.
    library.RaiseModelUse();
    library.UpdateTableUse();
    EXPECT_TRUE(BitIdentical(loaded, RenderTriode(library, 3)));
}

// Clones share the prototypes' tables and render like them.
TEST(TubeStageLibraryTest, ClonesShareTablesAndRenderLikePrototypes)
{
    TubeStageLibrary library(BuiltDataFolder());
    library.RaiseModelUse();
    library.UpdateTableUse();
    std::vector<double> a(1024), b(1024), in(1024), in2(1024);
    for (int32_t index = 0; index < TubeStageLibrary::kTriodeCount; ++index) {
        CZVNTriodeSimulation* prototype = library.GetTriodeStage(index);
        CZVNTriodeSimulation clone(prototype);
        for (int n = 0; n < 1024; ++n)
            in[static_cast<size_t>(n)] = in2[static_cast<size_t>(n)] = stagetest::Sine(n, 2.0, 500.0, 96000.0);
        prototype->ProcessBlock(in.data(), a.data(), 1024);
        clone.ProcessBlock(in2.data(), b.data(), 1024);
        EXPECT_TRUE(BitIdentical(a, b)) << index;
    }
    CZVNTriodeInvertorSimulation* inverter = library.GetInverterStage(32);
    CZVNTriodeInvertorSimulation inverterClone(*inverter);
    // Pointer equality again: the inverter clone uses the prototype's table.
    EXPECT_EQ(inverterClone.GetTable(0, 3), inverter->GetTable(0, 3));
    PushPullStage* pushPull = library.GetPushPullStage(38);
    PushPullStage pushPullClone(*pushPull);
    EXPECT_EQ(pushPullClone.GetSupplyTable(1), pushPull->GetSupplyTable(1));
    for (int n = 0; n < 256; ++n) {
        double p1, p2, c1, c2;
        // The inverter's two outputs feed the push-pull stage, so prototype and clone chains are
        // compared end to end.
        inverter->ProcessSample(0.1 * n, p1, p2, 0.0);
        inverterClone.ProcessSample(0.1 * n, c1, c2, 0.0);
        ASSERT_EQ(p1, c1);
        ASSERT_EQ(p2, c2);
        ASSERT_EQ(pushPull->ProcessSample(p1, p2), pushPullClone.ProcessSample(c1, c2));
    }
}

// A truncated or hostile file is rejected, rebuilt and written anew.
TEST(TubeStageLibraryTest, RebuildsCorruptFiles)
{
    kgtest::TempDir dir;
    stagetest::CopyBuiltSet(dir);
    CZVNDatCatalogue catalogue(dir.folder());
    const std::string triodeFile = catalogue.FindEntry(6)->GetPath();
    const std::string pushPullFile = catalogue.FindEntry(38)->GetPath();
    const std::string triodeBytes = stagetest::ReadBytes(triodeFile);
    // Stage 6's file is cut to half its size and stage 38's table count is overwritten with 2e9,
    // in the same header double the push-pull test patches.
    stagetest::WriteBytes(triodeFile, triodeBytes.substr(0, triodeBytes.size() / 2));
    std::string hostile = stagetest::ReadBytes(pushPullFile);
    const double hugeCount = 2e9;
    std::memcpy(hostile.data() + 32, &hugeCount, 8);
    stagetest::WriteBytes(pushPullFile, hostile);

    {
        TubeStageLibrary library(dir.folder());
        // Exactly the two damaged stages are rebuilt, and both are written back.
        EXPECT_EQ(library.GetBuiltStages(), (std::set<int32_t>{6, 38}));
        EXPECT_TRUE(library.GetUnsavedStages().empty());
        library.RaiseModelUse();
        library.UpdateTableUse();
        for (double v : RenderTriode(library, 6))
            ASSERT_TRUE(std::isfinite(v));
    }
    // The rewritten triode file has its full length again, so the next library builds nothing.
    EXPECT_EQ(stagetest::ReadBytes(triodeFile).size(), triodeBytes.size());
    TubeStageLibrary again(dir.folder());
    EXPECT_TRUE(again.GetBuiltStages().empty());
}

// Stages whose files cannot be written keep their built tables in memory
// and render exactly as the stages loaded from a complete set.
TEST(TubeStageLibraryTest, UnwritableFilesStillRender)
{
    kgtest::TempDir dir;
    stagetest::CopyBuiltSet(dir);
    CZVNDatCatalogue catalogue(dir.folder());
    // A link into a folder that does not exist can be neither read nor
    // written, whoever runs the test.
    for (int32_t index : {5, 6}) {
        const std::string path = catalogue.FindEntry(index)->GetPath();
        std::filesystem::remove(path);
        // A dangling symlink in place of each file makes the read fail and the later write fail.
        std::filesystem::create_symlink(dir.path() / "missing" / "target.zvndat", path);
    }
    TubeStageLibrary library(dir.folder());
    EXPECT_EQ(library.GetBuiltStages(), (std::set<int32_t>{5, 6}));
    // Stages 5 and 6 are rebuilt but cannot be saved.
    EXPECT_EQ(library.GetUnsavedStages(), (std::set<int32_t>{5, 6}));

    TubeStageLibrary reference(BuiltDataFolder());
    // A raise, lower, raise cycle on both libraries, so that the unsaved stages go through a
    // release attempt.
    for (auto* l : {&library, &reference}) {
        l->RaiseModelUse();
        l->UpdateTableUse();
        l->LowerModelUse();
        l->UpdateTableUse();
        l->RaiseModelUse();
        l->UpdateTableUse();
    }
    for (int32_t index : {5, 6}) {
        EXPECT_TRUE(library.GetTriodeStage(index)->AreTablesInMemory());
        const auto a = RenderTriode(library, index);
        const auto b = RenderTriode(reference, index);
        for (size_t n = 0; n < a.size(); ++n)
            ASSERT_NEAR(a[n], b[n], 1e-9) << index << " at " << n;
    }
    // With no instance left the unsaved stages still hold their tables.
    library.LowerModelUse();
    library.UpdateTableUse();
    // At zero use the unsaved stage 5 keeps its tables, while the saved stage 0 releases its own.
    EXPECT_TRUE(library.GetTriodeStage(5)->AreTablesInMemory());
    EXPECT_FALSE(library.GetTriodeStage(0)->AreTablesInMemory());
}

} // namespace
