/*
 * Tests the push-pull output stage by pulling its constants from catalogue entries, building or
 * loading its tables, and then checking its results. The checks cover the DC solve against the
 * output network's node equations, the grid network's current laws, and tube-type switching. They
 * also render antiphase drive through clones and check that file read and write reject damaged
 * files. Each parameterised test loads the stage from the build's data folder as a prototype.
 * Clones are copied from it and share its tables, which TearDown frees.
 */
#include "PushPullStage.h"
#include "SplineTable.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using stagetest::BuiltDataFolder;

// Dereferences FindEntry's result as it comes back, so the index must be one the catalogue holds;
// both push-pull indices and every stage index used here are.
const DatFileEntry& Entry(const CZVNDatCatalogue& catalogue, int32_t index)
{
    return *catalogue.FindEntry(index);
}

// The output network's DC solution satisfies the node equations: plate and
// screen currents through their resistors, all of it through the supply's
// source resistance.
TEST(PushPullSolver, OutputOperatingPointSatisfiesNodeEquations)
{
    // A fresh folder is enough here: only the entry's constants are used, and tables are built in
    // memory, not read from a file.
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(dir.folder());
    for (int32_t index : {TubeStageLibrary::kPushPullIndex1, TubeStageLibrary::kPushPullIndex2}) {
        const auto& c = Entry(catalogue, index).GetConstants();
        PushPullStage stage(96000.0);
        // The tube type is set before BuildTables so the tables are built with that type's
        // constants.
        stage.SetTubeType(1);
        stage.BuildTables(c.data(), false);
        for (double drive : {0.0, 20.0}) {
            // Drive splits the grids symmetrically around the bias constant c[7]: drive 20 gives
            // c[7]+20 on one grid and c[7]-20 on the other, while 0 leaves both at bias.
            const double g1 = c[7] + drive, g2 = c[7] - drive;
            stage.SolveOutputDC(g1, g2);
            const double vp1 = stage.GetSolverValue(6), vp2 = stage.GetSolverValue(7);
            const double vs1 = stage.GetSolverValue(8), vs2 = stage.GetSolverValue(9);
            const double vn = stage.GetSolverValue(10);
            const double ip1 = stage.PentodePlateCurrent(vp1, g1, vs1);
            const double ip2 = stage.PentodePlateCurrent(vp2, g2, vs2);
            const double is1 = stage.ScreenCurrent(g1, vs1), is2 = stage.ScreenCurrent(g2, vs2);
            // Requires a plate current above 5 mA on the first tube, so that the equalities below
            // are not met trivially by a cut-off tube.
            EXPECT_GT(ip1, 0.005) << index;
            // Solver slot 10 is the shared node; c[3] carries twice each plate current from it to
            // each plate, and c[4] carries each screen current to its screen.
            EXPECT_NEAR((vn - vp1) / c[3], 2.0 * ip1, 1e-9);
            EXPECT_NEAR((vn - vp2) / c[3], 2.0 * ip2, 1e-9);
            EXPECT_NEAR((vn - vs1) / c[4], is1, 1e-9);
            // Everything that the plates and screens draw, doubled as above, comes from c[6]
            // through c[5].
            EXPECT_NEAR((c[6] - vn) / c[5], 2.0 * (ip1 + ip2 + is1 + is2), 1e-9);
            // Slot 17, eleven places above plate 1's slot 6, holds the copy that SolveOutputDC
            // keeps.
            EXPECT_EQ(stage.GetSolverValue(11 + 6), vp1) << "saved as the operating point";
        }
    }
}

// The grid network's solve meets its two current laws after 20 iterations.
TEST(PushPullSolver, GridNetworkConverges)
{
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(dir.folder());
    const auto& c = Entry(catalogue, TubeStageLibrary::kPushPullIndex1).GetConstants();
    PushPullStage stage(96000.0);
    stage.SetTubeType(1);
    stage.BuildTables(c.data(), false);
    for (double x : {-250.0, -60.0, 0.0, 35.0, 120.0}) {
        stage.Solve(x);
        const double a = stage.GetSolverValue(0), b = stage.GetSolverValue(2), cc = stage.GetSolverValue(4);
        // Grid current is zero up to 0.200001 and 1e-7·(v−0.2)^1.5 above it: for example, v = 1.2
        // gives 1e-7·1^1.5 = 1e-7.
        const double ig = cc >= 0.200001 ? 1e-7 * std::pow(cc - 0.2, 1.5) : 0.0;
        EXPECT_NEAR((b - cc) / c[2], ig, 1e-12) << x;
        // Current law at node b: the current in through c[0] from the input equals the current
        // through c[1] to the bias plus twice the grid current through c[2].
        EXPECT_NEAR((x - a) / c[0], (b - c[7]) / c[1] + 2.0 * (b - cc) / c[2], 1e-12) << x;
    }
}

TEST(PushPullSolver, TubeTypesSetConstants)
{
    PushPullStage stage(96000.0);
    stage.SetTubeType(2);
    // Records type 2's plate current at one fixed operating point, to compare after the later type
    // changes.
    const double type2 = stage.PentodePlateCurrent(300.0, -20.0, 300.0);
    stage.SetTubeType(5);
    EXPECT_EQ(stage.GetTubeType(), 2) << "an unknown type keeps the previous constants";
    EXPECT_EQ(stage.PentodePlateCurrent(300.0, -20.0, 300.0), type2);
    stage.SetTubeType(0);
    EXPECT_NE(stage.PentodePlateCurrent(300.0, -20.0, 300.0), type2);
    // A grid of −1000 V must give a current that is practically zero.
    EXPECT_LT(stage.PentodePlateCurrent(300.0, -1000.0, 300.0), 1e-30) << "cut off";
    // A large positive grid with a 1 V screen must still give a finite current.
    EXPECT_TRUE(std::isfinite(stage.PentodePlateCurrent(300.0, 500.0, 1.0))) << "exponent limited";
}

class PushPullStageTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        CZVNDatCatalogue catalogue(BuiltDataFolder());
        // InitFromDataFile returns false when it loads the tables instead of building them, so a
        // false result here means the built file was read.
        ASSERT_FALSE(prototype.InitFromDataFile(1, 96000.0, Entry(catalogue, GetParam())));
    }
    void TearDown() override { prototype.FreeTables(); }
    PushPullStage prototype{96000.0};
};

// Antiphase drive gives a finite output that follows the drive's sign;
// silence stays near zero.
TEST_P(PushPullStageTest, RendersAntiphaseDrive)
{
    // Each rate gets its own clone, so a rate change and its state never reach the prototype or
    // the next rate.
    for (double rate : {44100.0, 96000.0, 192000.0}) {
        PushPullStage clone(prototype);
        clone.SetSampleRate(rate);
        double peak = 0.0, rest = 0.0;
        // Plays 0.1 s of 40-amplitude, 200 Hz antiphase drive, then 0.2 s of silence; `rest` keeps
        // only the last silent sample.
        for (int n = 0; n < static_cast<int>(rate / 10); ++n) {
            const double d = stagetest::Sine(n, 40.0, 200.0, rate);
            const double y = clone.ProcessSample(d, -d);
            ASSERT_TRUE(std::isfinite(y));
            peak = std::max(peak, std::fabs(y));
        }
        for (int n = 0; n < static_cast<int>(rate / 5); ++n)
            rest = clone.ProcessSample(0.0, 0.0);
        EXPECT_GT(peak, 50.0) << rate;
        EXPECT_LT(std::fabs(rest), 5.0) << rate;
        // Under the drive the supply may sag, but by no more than 200 V below nominal.
        EXPECT_GT(clone.GetSupplyVoltage(), clone.GetSupplyNominal() - 200.0);
    }
}

TEST_P(PushPullStageTest, CloneSharesTablesAndRestoresStates)
{
    PushPullStage clone(prototype);
    EXPECT_TRUE(clone.IsClone());
    // Pointer equality: the clone holds the prototype's tables, not copies of them.
    EXPECT_EQ(clone.GetPlateTable1(0), prototype.GetPlateTable1(0));
    EXPECT_EQ(clone.GetTubeGridTable(), prototype.GetTubeGridTable());
    for (int n = 0; n < 500; ++n)
        clone.ProcessSample(30.0, -30.0);
    // 500 samples of constant drive move the clone's supply voltage away from the prototype's, so
    // that RestoreStates has something to undo.
    EXPECT_NE(clone.GetSupplyVoltage(), prototype.GetSupplyVoltage());
    clone.RestoreStates();
    EXPECT_EQ(clone.GetSupplyVoltage(), prototype.GetSupplyVoltage());
    EXPECT_EQ(clone.GetCouplingState1(), prototype.GetCouplingState1());
    // Two fresh clones fed the same input must give exactly equal outputs, sample by sample.
    PushPullStage a(prototype), b(prototype);
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(a.ProcessSample(n * 0.1, -n * 0.1), b.ProcessSample(n * 0.1, -n * 0.1));
}

// The tables go with the last stage that shares them: a clone renders on
// after its prototype let go of them.
TEST_P(PushPullStageTest, CloneOutlivesItsPrototypesTables)
{
    // Both copies are made before FreeTables, so each still holds the shared tables when the
    // prototype drops its own pointer.
    PushPullStage reference(prototype), clone(prototype);
    prototype.FreeTables();
    EXPECT_EQ(prototype.GetPlateTable1(0), nullptr);
    for (int n = 0; n < 500; ++n) {
        const double d = stagetest::Sine(n, 40.0, 200.0, 96000.0);
        ASSERT_EQ(clone.ProcessSample(d, -d), reference.ProcessSample(d, -d)) << n;
    }
}

TEST_P(PushPullStageTest, RejectsDamagedFiles)
{
    kgtest::TempDir dir;
    const std::string good = dir.folder() + "good.zvndat";
    ASSERT_TRUE(prototype.WriteDataFile(good));
    const std::string bytes = stagetest::ReadBytes(good);
    // A 216-byte header, then six tables of 24 + 300·32 bytes and two of 24 + 500·32: 216 + 57744
    // + 32048 = 90008 bytes.
    ASSERT_EQ(bytes.size(), 216u + 6 * (24 + 300 * 32) + 2 * (24 + 500 * 32));
    // Each case gets a copy of the good bytes with one 8-byte double overwritten at the given
    // offset.
    auto patchDouble = [&](size_t offset, double value) {
        std::string b = bytes;
        std::memcpy(b.data() + offset, &value, 8);
        return b;
    };
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"inside header", bytes.substr(0, 200)},
        {"inside a table", bytes.substr(0, 216 + 700)},
        {"last table short", bytes.substr(0, bytes.size() - 8)},
        {"trailing bytes", bytes + std::string(8, '\0')},
        {"huge table count", patchDouble(32, 4e9)},
        {"one table per array", patchDouble(32, 1.0)},
        {"negative segment count", patchDouble(216 + 16, -5.0)},
        {"infinite coefficient", patchDouble(216 + 24, std::numeric_limits<double>::infinity())},
    };
    for (const Case& c : cases) {
        const std::string path = dir.folder() + "bad.zvndat";
        stagetest::WriteBytes(path, c.content);
        // A fresh stage for each case, so tables left ready by an earlier case cannot mask a
        // failed read.
        PushPullStage fresh(96000.0);
        EXPECT_FALSE(fresh.ReadDataFile(path)) << c.name;
        EXPECT_FALSE(fresh.IsTablesReady()) << c.name;
    }
    PushPullStage fresh(96000.0);
    ASSERT_TRUE(fresh.ReadDataFile(good));
    // Once tables are ready, ReadDataFile returns true without opening the file, so the damaged
    // bytes are never looked at.
    EXPECT_TRUE(fresh.ReadDataFile(dir.folder() + "bad.zvndat")) << "ready tables: nothing read";
    fresh.FreeTables();
}

// A stage keeps its file's whole path, however long: it writes back where
// it read.
TEST_P(PushPullStageTest, WritesBackToAPathOfAnyLength)
{
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(stagetest::LongFolder(dir));
    const std::string path = Entry(catalogue, GetParam()).GetPath();
    // The three 100-character folder names push the path past 300 characters.
    ASSERT_GT(path.size(), 300u);
    ASSERT_TRUE(prototype.WriteDataFile(path));
    const std::string bytes = stagetest::ReadBytes(path);
    PushPullStage stage(96000.0);
    // The long path's file was just written, so init reads it and reports false.
    ASSERT_FALSE(stage.InitFromDataFile(1, 96000.0, Entry(catalogue, GetParam()))) << "loads, does not build";
    std::filesystem::remove(path);
    // An empty path writes to the path that the stage kept from its read.
    EXPECT_TRUE(stage.WriteDataFile(""));
    EXPECT_TRUE(stagetest::ReadBytes(path) == bytes) << "written back whole, where it was read";
    stage.FreeTables();
}

// Every parameterised test runs once for each of the two push-pull indices.
INSTANTIATE_TEST_SUITE_P(BothStages, PushPullStageTest,
                         ::testing::Values(TubeStageLibrary::kPushPullIndex1, TubeStageLibrary::kPushPullIndex2));

// A build from nothing round-trips through its file bit for bit.
TEST(PushPullBuild, BuildWriteReadRoundTrip)
{
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(dir.folder());
    PushPullStage built(96000.0);
    // The folder is empty, so init builds the tables and returns true.
    ASSERT_TRUE(built.InitFromDataFile(1, 96000.0, Entry(catalogue, TubeStageLibrary::kPushPullIndex1)));
    EXPECT_EQ(built.GetTableCount(), 2);
    // A freshly built stage starts its first coupling state at the bias voltage.
    EXPECT_EQ(built.GetCouplingState1(), built.GetBiasVoltage());
    // Writes to the entry's path, which the next init then reads.
    ASSERT_TRUE(built.WriteDataFile(""));
    PushPullStage loaded(96000.0);
    ASSERT_FALSE(loaded.InitFromDataFile(1, 96000.0, Entry(catalogue, TubeStageLibrary::kPushPullIndex1)));
    // Copies of the built and the loaded stage must render 2000 samples identically.
    PushPullStage a(built), b(loaded);
    for (int n = 0; n < 2000; ++n) {
        const double d = stagetest::Sine(n, 60.0, 300.0, 96000.0);
        ASSERT_EQ(a.ProcessSample(d, -d), b.ProcessSample(d, -d));
    }
    built.FreeTables();
    loaded.FreeTables();
}

} // namespace
