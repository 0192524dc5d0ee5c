#include "CZVNTriodeInvertorSimulation.h"
#include "SplineTable.h"
#include "StageTestSupport.h"
#include "TriodeEquations.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using stagetest::BuiltDataFolder;

const DatFileEntry& InverterEntry(const CZVNDatCatalogue& catalogue)
{
    return *catalogue.FindEntry(TubeStageLibrary::kInverterIndex);
}

class PhaseInverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CZVNDatCatalogue catalogue(BuiltDataFolder());
        ASSERT_FALSE(prototype.InitFromDataFile(96000.0, InverterEntry(catalogue))) << "the built set must load";
    }
    void TearDown() override { prototype.FreeTables(); }
    CZVNTriodeInvertorSimulation prototype{96000.0, 2};
};

// The DC operating point satisfies Kirchhoff's laws at every node.
TEST(PhaseInverterSolver, OperatingPointSatisfiesNodeEquations)
{
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(dir.folder());
    const auto& c = InverterEntry(catalogue).GetConstants();
    CZVNTriodeInvertorSimulation stage(96000.0, 2);
    stage.BuildTables(c.data(), false);
    ASSERT_TRUE(stage.SolveOperatingPoint());
    const double g1 = stage.GetOperatingPoint(0), g2 = stage.GetOperatingPoint(1);
    const double vp1 = stage.GetOperatingPoint(2), vp2 = stage.GetOperatingPoint(3);
    const double vk = stage.GetOperatingPoint(4), vt = stage.GetOperatingPoint(5), vr = stage.GetOperatingPoint(6);
    const double ip1 = TriodePlateCurrent(vp1 - vk, g1 - vk);
    const double ip2 = TriodePlateCurrent(vp2 - vk, g2 - vk);
    const double b = c[12];
    EXPECT_GT(ip1, 1e-4);
    EXPECT_GT(ip2, 1e-4);
    EXPECT_NEAR((b - vp1) / c[4], vp1 / c[6] + ip1, 1e-12);
    EXPECT_NEAR((b - vp2) / c[5], vp2 / c[7] + ip2, 1e-12);
    EXPECT_NEAR(ip1 + ip2, (vk - vt) / c[3], 1e-12);
    // No grid current: the grids sit at the tail voltage through their leaks.
    EXPECT_NEAR(g1, vt, 1e-6);
    EXPECT_NEAR(g2, vt, 1e-6);
    EXPECT_NEAR((vt - vr) / c[8], vr / c[9] + vr / c[11], 1e-12);
}

// From the operating point with charged capacitors, the transient solve of a
// zero input stays there: 20 Newton iterations reach the fixed point.
TEST(PhaseInverterSolver, TransientSolveOfSilenceStaysAtOperatingPoint)
{
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(dir.folder());
    const auto& c = InverterEntry(catalogue).GetConstants();
    CZVNTriodeInvertorSimulation stage(96000.0, 2);
    stage.BuildTables(c.data(), false);
    ASSERT_TRUE(stage.SolveOperatingPoint());
    stage.BuildTables(c.data(), false);
    stage.SetCapStates(-stage.GetOperatingPoint(0), stage.GetOperatingPoint(1) - stage.GetOperatingPoint(6));
    const double zeros[4] = {};
    double out1[4], out2[4];
    stage.Solve(zeros, out1, out2, 4);
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(out1[n], 0.0, 1e-6);
        EXPECT_NEAR(out2[n], 0.0, 1e-6);
    }
    // A 10 V step then converges to the same answer from any start.
    const double step[2] = {10.0, 10.0};
    stage.SetCapStates(-stage.GetOperatingPoint(0), stage.GetOperatingPoint(1) - stage.GetOperatingPoint(6));
    stage.Solve(step, out1, out2, 1);
    const double first1 = out1[0];
    stage.SetCapStates(-stage.GetOperatingPoint(0), stage.GetOperatingPoint(1) - stage.GetOperatingPoint(6));
    stage.Solve(step + 1, out1, out2, 1);
    EXPECT_NEAR(out1[0], first1, 1e-6);
    EXPECT_LT(first1, -1.0) << "a positive grid step lowers plate 1";
    EXPECT_GT(out2[0], 1.0) << "and raises plate 2";
}

// A fresh build solves its operating point first and builds its curves
// around it; the run-time lookup uses the same origin.
TEST(PhaseInverterSolver, FreshBuildCentresCurvesOnOperatingPoint)
{
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(dir.folder());
    CZVNTriodeInvertorSimulation stage(96000.0, 2);
    ASSERT_TRUE(stage.InitFromDataFile(96000.0, InverterEntry(catalogue)));
    const double rest = stage.GetOperatingPoint(1) - stage.GetOperatingPoint(6);
    EXPECT_GT(stage.GetOperatingPoint(2), 100.0);
    EXPECT_EQ(stage.GetCurveCount(), 51);
    EXPECT_EQ(stage.GetCurveOrigin(), std::trunc(rest) - 16.0);
    EXPECT_DOUBLE_EQ(stage.GetCapState2(), rest);

    // Silence through a clone stays close to the operating point.
    CZVNTriodeInvertorSimulation clone(stage);
    clone.SetPresence(0.5);
    double out1 = 0.0, out2 = 0.0;
    for (int n = 0; n < 9600; ++n)
        clone.ProcessSample(0.0, out1, out2, 0.0);
    EXPECT_LT(std::fabs(out1), 3.0);
    EXPECT_LT(std::fabs(out2), 3.0);

    // The file written round-trips: same grid and bit-identical tables.
    ASSERT_TRUE(stage.WriteDataFile(""));
    CZVNTriodeInvertorSimulation loaded(96000.0, 2);
    ASSERT_FALSE(loaded.InitFromDataFile(96000.0, InverterEntry(catalogue)));
    EXPECT_EQ(loaded.GetCurveOrigin(), stage.GetCurveOrigin());
    for (int family = 0; family < 4; ++family)
        for (int32_t k = 0; k < stage.GetCurveCount(); ++k) {
            const SplineTable* a = stage.GetTable(family, k);
            const SplineTable* b = loaded.GetTable(family, k);
            ASSERT_NE(b, nullptr);
            ASSERT_EQ(a->GetCoefficientCount(), b->GetCoefficientCount());
            EXPECT_EQ(0, std::memcmp(a->GetCoefficients(), b->GetCoefficients(),
                                     sizeof(double) * static_cast<size_t>(a->GetCoefficientCount())));
        }
    stage.FreeTables();
    loaded.FreeTables();
}

// A sine splits into two antiphase plate signals of similar size.
TEST_F(PhaseInverterTest, SplitsSineIntoOppositeHalves)
{
    CZVNTriodeInvertorSimulation clone(prototype);
    clone.SetSampleRate(48000.0);
    clone.SetPresence(0.5);
    const int settle = 4800, n = 4800;
    double sum1 = 0, sum2 = 0, sum11 = 0, sum22 = 0, sum12 = 0;
    for (int i = 0; i < settle + n; ++i) {
        double o1 = 0, o2 = 0;
        clone.ProcessSample(stagetest::Sine(i, 1.0, 500.0, 48000.0), o1, o2, 0.0);
        ASSERT_TRUE(std::isfinite(o1) && std::isfinite(o2));
        if (i < settle)
            continue;
        sum1 += o1;
        sum2 += o2;
        sum11 += o1 * o1;
        sum22 += o2 * o2;
        sum12 += o1 * o2;
    }
    const double var1 = sum11 / n - (sum1 / n) * (sum1 / n);
    const double var2 = sum22 / n - (sum2 / n) * (sum2 / n);
    const double cov = sum12 / n - (sum1 / n) * (sum2 / n);
    const double correlation = cov / std::sqrt(var1 * var2);
    EXPECT_LT(correlation, -0.98);
    EXPECT_GT(std::sqrt(var1), 1.0) << "the inverter amplifies";
    const double ratio = std::sqrt(var1 / var2);
    EXPECT_GT(ratio, 0.6);
    EXPECT_LT(ratio, 1.6);
}

// Curve indices from the second capacitor's state stay inside the family,
// on the per-curve path and on the shared-grid path that rendering uses:
// beyond either end the outermost curve is used (compared with a state just
// inside the end, which reaches that curve by interpolation), and a NaN
// state reads the first curve.
TEST_F(PhaseInverterTest, CurveIndexStaysInsideFamily)
{
    ASSERT_TRUE(prototype.TablesShareOneGrid());
    const double origin = prototype.GetCurveOrigin();
    const double last = origin + prototype.GetCurveCount() - 1;
    const double inside = 1e-9;
    struct Case {
        double outside, edge;
    } cases[] = {{last + 1000.0, last - inside},
                 {last + 0.5, last - inside},
                 {last, last - inside},
                 {origin - 1000.0, origin + inside},
                 {origin - 0.25, origin + inside},
                 {std::numeric_limits<double>::quiet_NaN(), origin + inside}};
    for (const bool sharedGrid : {false, true}) {
        for (const Case& c : cases) {
            CZVNTriodeInvertorSimulation a(prototype), b(prototype);
            a.SetCapStates(-40.0, c.outside);
            b.SetCapStates(-40.0, c.edge);
            double a1, a2, b1, b2;
            if (sharedGrid) {
                a.ProcessSampleOnOneGrid(0.0, a1, a2, 0.0);
                b.ProcessSampleOnOneGrid(0.0, b1, b2, 0.0);
            } else {
                a.ProcessSample(0.0, a1, a2, 0.0);
                b.ProcessSample(0.0, b1, b2, 0.0);
            }
            EXPECT_NEAR(a1, b1, 1e-6) << c.outside << (sharedGrid ? " shared grid" : " per curve");
            EXPECT_NEAR(a2, b2, 1e-6) << c.outside << (sharedGrid ? " shared grid" : " per curve");
        }
    }
}

TEST_F(PhaseInverterTest, SampleRateAndPresenceSetters)
{
    CZVNTriodeInvertorSimulation clone(prototype);
    clone.SetPresence(0.0);
    EXPECT_DOUBLE_EQ(clone.GetPresenceConductance(), 1e5);
    double o1, o2;
    clone.ProcessSample(1.0, o1, o2, 0.0);
    // The same rate changes nothing, not even the input filter's states.
    CZVNTriodeInvertorSimulation twin(clone);
    clone.SetSampleRate(96000.0);
    double t1, t2;
    clone.ProcessSample(0.0, o1, o2, 0.0);
    twin.ProcessSample(0.0, t1, t2, 0.0);
    EXPECT_EQ(o1, t1);
    EXPECT_EQ(o2, t2);
    // The bilinear transform keeps the network's DC gain at every rate.
    for (double rate : {44100.0, 96000.0, 192000.0}) {
        CZVNTriodeInvertorSimulation r(prototype);
        r.SetSampleRate(rate);
        r.SetPresence(0.5);
        double b = 1.0, a = 1.0;
        for (int i = 1; i <= 3; ++i) {
            b += r.GetInputFilterCoefficient(i);
            a += r.GetInputFilterCoefficient(3 + i);
        }
        const double dcGain = r.GetInputFilterCoefficient(0) * b / a;
        EXPECT_NEAR(dcGain, -1.047e12 / 2.62909199e11 * 0.25, 1e-4) << rate;
    }
}

// The input network is redesigned whenever the presence or the rate it was
// designed for changes, and a return to earlier values gives the earlier
// design exactly.
TEST_F(PhaseInverterTest, InputFilterFollowsPresenceAndRate)
{
    CZVNTriodeInvertorSimulation clone(prototype);
    auto coefficients = [&] {
        std::array<double, 7> c{};
        for (int i = 0; i < 7; ++i)
            c[i] = clone.GetInputFilterCoefficient(i);
        return c;
    };
    clone.SetPresence(0.25);
    const auto quarter = coefficients();
    clone.SetPresence(0.25);
    EXPECT_EQ(coefficients(), quarter);
    clone.SetPresence(0.75);
    EXPECT_NE(coefficients(), quarter);
    clone.SetPresence(0.25);
    EXPECT_EQ(coefficients(), quarter);
    clone.SetSampleRate(48000.0);
    EXPECT_NE(coefficients(), quarter);
    clone.SetSampleRate(96000.0);
    EXPECT_EQ(coefficients(), quarter);
    // a fresh clone designed directly at the same values agrees bit for bit
    CZVNTriodeInvertorSimulation fresh(prototype);
    fresh.SetPresence(0.25);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fresh.GetInputFilterCoefficient(i), quarter[i]) << i;
}

// A clone restores the prototype's operating-point states.
TEST_F(PhaseInverterTest, RestoreStatesReturnsToPrototype)
{
    CZVNTriodeInvertorSimulation clone(prototype);
    clone.SetPresence(0.5);
    double o1, o2;
    for (int i = 0; i < 1000; ++i)
        clone.ProcessSample(stagetest::Sine(i, 5.0, 300.0, 96000.0), o1, o2, 0.0);
    EXPECT_NE(clone.GetCapState1(), prototype.GetCapState1());
    clone.RestoreStates();
    EXPECT_EQ(clone.GetCapState1(), prototype.GetCapState1());
    EXPECT_EQ(clone.GetCapState2(), prototype.GetCapState2());
}

// The stage keeps its file's whole path, however long: it writes back where
// it read.
TEST_F(PhaseInverterTest, WritesBackToAPathOfAnyLength)
{
    kgtest::TempDir dir;
    CZVNDatCatalogue catalogue(stagetest::LongFolder(dir));
    const std::string path = InverterEntry(catalogue).GetPath();
    ASSERT_GT(path.size(), 300u);
    ASSERT_TRUE(prototype.WriteDataFile(path));
    const std::string bytes = stagetest::ReadBytes(path);
    CZVNTriodeInvertorSimulation stage(96000.0, 2);
    ASSERT_FALSE(stage.InitFromDataFile(96000.0, InverterEntry(catalogue))) << "loads, does not build";
    EXPECT_EQ(stage.GetDataFilePath(), path);
    std::filesystem::remove(path);
    EXPECT_TRUE(stage.WriteDataFile(""));
    EXPECT_TRUE(stagetest::ReadBytes(path) == bytes) << "written back whole, where it was read";
    stage.FreeTables();
}

// Truncated, corrupt and hostile files are rejected, never trusted.
TEST_F(PhaseInverterTest, RejectsDamagedFiles)
{
    kgtest::TempDir dir;
    const std::string good = dir.folder() + "good.zvndat";
    ASSERT_TRUE(prototype.WriteDataFile(good));
    const std::string bytes = stagetest::ReadBytes(good);
    ASSERT_GT(bytes.size(), 288u);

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
        {"inside header", bytes.substr(0, 100)},
        {"header only", bytes.substr(0, 288)},
        {"inside a table", bytes.substr(0, 288 + 5000)},
        {"last byte missing", bytes.substr(0, bytes.size() - 1)},
        {"trailing byte", bytes + "x"},
        {"huge curve count", patchDouble(21 * 8 + 24, 1e9)},
        {"negative table count", patchDouble(30 * 8, -3.0)},
        {"fractional count", patchDouble(30 * 8, 51.5)},
        {"huge segment count", patchDouble(288 + 16, 1e12)},
        {"NaN coefficient", patchDouble(288 + 24 + 80, std::numeric_limits<double>::quiet_NaN())},
        {"NaN state", patchDouble(19 * 8, std::numeric_limits<double>::quiet_NaN())},
    };
    for (const Case& c : cases) {
        const std::string path = dir.folder() + "bad.zvndat";
        stagetest::WriteBytes(path, c.content);
        CZVNTriodeInvertorSimulation fresh(96000.0, 2);
        EXPECT_FALSE(fresh.ReadDataFile(path)) << c.name;
        EXPECT_FALSE(fresh.IsTablesReady()) << c.name;
    }
    CZVNTriodeInvertorSimulation fresh(96000.0, 2);
    EXPECT_TRUE(fresh.ReadDataFile(good));
    fresh.FreeTables();
}

} // namespace
