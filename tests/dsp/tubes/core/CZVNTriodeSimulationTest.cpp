#include "CZVNDatCatalogue.h"
#include "CZVNTriodeSimulation.h"
#include "TriodeEquations.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 96000.0;

// One circuit per row: the catalogue record whose values the test uses.
struct Circuit {
    int32_t tableMode;
    int32_t catalogueIndex;
};

constexpr Circuit kCircuits[] = {
    {1, 6}, // plain stage, unbypassed cathode
    {3, 5}, // bypassed cathode
    {5, 7}, // cathode-coupled pair
    {7, 11}, // pair with bypassed cathode
    {9, 3}, // coupling capacitor into the next stage
    {11, 2}, // bypassed cathode and coupling into the next stage
    {13, 21}, // plate-resistor capacitor and coupling into the next stage
    {15, 0}, // bypassed cathode and coupling into a resistive load
    {17, 1}, // coupling into a resistive load
};

DatFileEntry Entry(int32_t index, const std::string& folder)
{
    return *CZVNDatCatalogue(folder).FindEntry(index);
}

std::vector<double> Signal(double amplitude, int32_t n, double rate = kRate)
{
    std::vector<double> x(n);
    for (int32_t i = 0; i < n; ++i)
        x[i] = amplitude * std::sin(2.0 * std::numbers::pi * 220.0 * i / rate) +
               0.3 * amplitude * std::sin(2.0 * std::numbers::pi * 1330.0 * i / rate);
    return x;
}

std::vector<double> Render(CZVNTriodeSimulation& s, std::vector<double> in)
{
    std::vector<double> out(in.size());
    for (size_t at = 0; at < in.size(); at += 512) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(512, in.size() - at));
        s.ProcessBlock(in.data() + at, out.data() + at, n);
    }
    return out;
}

// Built table stages are shared between tests: building is the slow part.
class Built {
public:
    static CZVNTriodeSimulation& Stage(int32_t mode, int32_t index)
    {
        static kgtest::TempDir dir;
        static std::map<int32_t, std::unique_ptr<CZVNTriodeSimulation>> stages;
        auto& s = stages[mode];
        if (!s) {
            s = std::make_unique<CZVNTriodeSimulation>(mode, kRate);
            const DatFileEntry e = Entry(index, dir.folder());
            EXPECT_TRUE(s->InitFromDataFile(kRate, e));
        }
        return *s;
    }
};

struct Tracking {
    int32_t tableMode;
    double amplitude;
    double tolerance; // RMS difference relative to the reference's RMS swing
};

class TableTracksReferenceTest : public ::testing::TestWithParam<Tracking> { };

// The table form against the circuit it was swept from, on a two-tone signal
// after both settled from the same capacitor states.
TEST_P(TableTracksReferenceTest, OnATestSignal)
{
    const Tracking t = GetParam();
    int32_t index = -1;
    for (const Circuit& c : kCircuits)
        if (c.tableMode == t.tableMode)
            index = c.catalogueIndex;
    CZVNTriodeSimulation& built = Built::Stage(t.tableMode, index);
    CZVNTriodeSimulation table(&built);
    const DatFileEntry e = Entry(index, "/nonexistent/");
    CZVNTriodeSimulation reference(t.tableMode - 1, kRate);
    ASSERT_TRUE(reference.InitFromDataFile(kRate, e));
    reference.SetCapVoltages(table.GetCapVoltage1(), table.GetCapVoltage2());

    const double offset = (t.tableMode <= 7) ? reference.GetRestOutput() : 0.0;
    Render(table, std::vector<double>(4800, 0.0));
    Render(reference, std::vector<double>(4800, 0.0));
    const auto x = Signal(t.amplitude, 4800);
    const auto a = Render(table, x);
    const auto b = Render(reference, x);

    double mean = 0.0;
    for (double v : b)
        mean += v;
    mean /= double(b.size());
    double swing = 0.0, error = 0.0, worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_TRUE(std::isfinite(a[i])) << i;
        const double d = a[i] - (b[i] - offset);
        swing += (b[i] - mean) * (b[i] - mean);
        error += d * d;
        worst = std::max(worst, std::fabs(d));
    }
    const double relative = std::sqrt(error / swing);
    RecordProperty("relative_rms_error", std::to_string(relative));
    RecordProperty("worst_volts", std::to_string(worst));
    EXPECT_GT(std::sqrt(swing / a.size()), 0.005 * t.amplitude); // the stage does pass signal
    EXPECT_LT(relative, t.tolerance) << "worst " << worst << " V";
}

INSTANTIATE_TEST_SUITE_P(Modes, TableTracksReferenceTest,
                         // Measured relative RMS errors: 0.0015 (mode 1), 0.014 (3), 0.0033 (5),
                         // 0.0027 (7), 0.0012 (9), 0.008 (11), 0.0066 (13), 0.0104 (15),
                         // 0.0006 (17); the bounds leave about a factor of two.
                         ::testing::Values(Tracking{1, 1.0, 0.005}, Tracking{1, 20.0, 0.005}, Tracking{3, 1.0, 0.03},
                                           Tracking{3, 20.0, 0.03}, Tracking{5, 1.0, 0.01}, Tracking{5, 20.0, 0.01},
                                           Tracking{7, 1.0, 0.01}, Tracking{7, 20.0, 0.01}, Tracking{9, 1.0, 0.005},
                                           Tracking{9, 20.0, 0.005}, Tracking{11, 1.0, 0.02}, Tracking{11, 20.0, 0.02},
                                           Tracking{13, 1.0, 0.02}, Tracking{13, 20.0, 0.02}, Tracking{15, 1.0, 0.03},
                                           Tracking{15, 20.0, 0.03}, Tracking{17, 1.0, 0.005},
                                           Tracking{17, 20.0, 0.005}),
                         [](const auto& info) {
                             return "Mode" + std::to_string(info.param.tableMode) + "Amp" +
                                    std::to_string(int(info.param.amplitude));
                         });

class EveryTableMode : public ::testing::TestWithParam<Circuit> { };

TEST_P(EveryTableMode, SaveReloadRendersBitIdentical)
{
    const Circuit c = GetParam();
    kgtest::TempDir dir;
    const DatFileEntry e = Entry(c.catalogueIndex, dir.folder());
    CZVNTriodeSimulation& built = Built::Stage(c.tableMode, c.catalogueIndex);
    ASSERT_TRUE(built.SaveData(e.GetPath()));

    CZVNTriodeSimulation loaded(c.tableMode, kRate);
    ASSERT_FALSE(loaded.InitFromDataFile(kRate, e)); // nothing to build
    EXPECT_FALSE(loaded.AreTablesInMemory());
    ASSERT_TRUE(loaded.SetTablesLoaded(true));

    CZVNTriodeSimulation a(&built), b(&loaded);
    const auto x = Signal(10.0, 2048);
    const auto ya = Render(a, x), yb = Render(b, x);
    EXPECT_EQ(0, std::memcmp(ya.data(), yb.data(), ya.size() * sizeof(double)));
    EXPECT_EQ(a.GetCapVoltage1(), b.GetCapVoltage1());
    EXPECT_EQ(a.GetCapVoltage2(), b.GetCapVoltage2());

    // a second save of the reloaded stage writes the same bytes
    const auto again = dir.path() / "again.zvndat";
    ASSERT_TRUE(loaded.SaveData(again.string()));
    std::ifstream f1(e.GetPath(), std::ios::binary), f2(again, std::ios::binary);
    const std::string s1{std::istreambuf_iterator<char>(f1), {}}, s2{std::istreambuf_iterator<char>(f2), {}};
    EXPECT_EQ(s1, s2);
}

TEST_P(EveryTableMode, CloneRendersLikeItsPrototype)
{
    const Circuit c = GetParam();
    CZVNTriodeSimulation& proto = Built::Stage(c.tableMode, c.catalogueIndex);
    CZVNTriodeSimulation first(&proto);
    CZVNTriodeSimulation clone(&first); // a clone of a clone shares the same tables
    EXPECT_FALSE(clone.IsPrototype());
    EXPECT_EQ(clone.GetInputTable(), proto.GetInputTable());
    const auto x = Signal(5.0, 1500);
    const auto y1 = Render(first, x), y2 = Render(clone, x);
    EXPECT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(double)));
    // back to the rest state: renders the same again
    clone.ResetState();
    const auto y3 = Render(clone, x);
    EXPECT_EQ(0, std::memcmp(y1.data(), y3.data(), y1.size() * sizeof(double)));
}

// Capacitor states far outside the grids stay inside the tables. A state
// that picks the curves a form reads (mode 9 and 17: the first; 11 and 15:
// the second; 13: both) reads the outermost curve beyond the grid, so a
// state farther still renders the very same bits, and a NaN state reads the
// first curve. The single-curve forms (1, 5) use no state; the blends (3, 7)
// take the first state as a weight, which far out shifts every input past a
// table end, so the output no longer follows the input.
TEST_P(EveryTableMode, StatesFarOutsideTheGridsStayInsideTheTables)
{
    const Circuit c = GetParam();
    CZVNTriodeSimulation& proto = Built::Stage(c.tableMode, c.catalogueIndex);
    const int32_t mode = c.tableMode;
    const bool firstPicks = mode == 9 || mode == 17 || mode == 13;
    const bool secondPicks = mode == 11 || mode == 15 || mode == 13;
    const double rest[2] = {proto.GetCapVoltage1(), proto.GetCapVoltage2()};
    const bool blend = mode == 3 || mode == 7;
    const bool stateless = mode == 1 || mode == 5;
    // Renders with the states that pick curves or weight a blend (both, for
    // the forms that use none) at `far`, the others at rest.
    auto render = [&](double far, double amplitude) {
        CZVNTriodeSimulation clone(&proto);
        clone.SetCapVoltages(firstPicks || blend || stateless ? far : rest[0],
                             secondPicks || stateless ? far : rest[1]);
        return Render(clone, Signal(amplitude, 64));
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // far state, the same state farther out (or the state it stands for)
    const double pairs[][2] = {{1e6, 1e9}, {-1e6, -1e9}, {nan, -1e9}};
    for (const auto& p : pairs) {
        const std::vector<double> y = render(p[0], 3.0);
        if (stateless) {
            CZVNTriodeSimulation clone(&proto);
            const std::vector<double> atRest = Render(clone, Signal(3.0, 64));
            EXPECT_EQ(0, std::memcmp(y.data(), atRest.data(), y.size() * sizeof(double))) << p[0];
        } else if (blend) {
            if (std::isnan(p[0]))
                continue; // a NaN weight makes the blend NaN
            const std::vector<double> other = render(p[0], -7.0);
            EXPECT_EQ(0, std::memcmp(y.data(), other.data(), y.size() * sizeof(double))) << p[0];
        } else {
            const std::vector<double> farther = render(p[1], 3.0);
            EXPECT_EQ(0, std::memcmp(y.data(), farther.data(), y.size() * sizeof(double))) << p[0];
        }
        for (double v : y)
            ASSERT_TRUE(std::isfinite(v)) << p[0];
    }
}

// Sample by sample through the runner, block after block, gives the very
// bits of ProcessBlock, capacitor states included, also from states far
// outside the grids; forms without a per-sample twin say so.
TEST_P(EveryTableMode, SampleRunnerRendersLikeTheBlockBitForBit)
{
    const Circuit c = GetParam();
    CZVNTriodeSimulation& proto = Built::Stage(c.tableMode, c.catalogueIndex);
    const bool perSample = c.tableMode != 7 && c.tableMode != 13;
    const double starts[][2] = {{proto.GetCapVoltage1(), proto.GetCapVoltage2()}, {1e6, -1e6}, {-1e6, 1e6}};
    for (const auto& start : starts) {
        for (double amplitude : {2.0, 60.0}) {
            CZVNTriodeSimulation byBlock(&proto), bySample(&proto);
            byBlock.SetCapVoltages(start[0], start[1]);
            bySample.SetCapVoltages(start[0], start[1]);
            const auto x = Signal(amplitude, 1500);
            const auto want = Render(byBlock, x);
            std::vector<double> got(x.size());
            for (size_t at = 0; at < x.size(); at += 512) {
                CZVNTriodeSimulation::SampleRunner r = bySample.BeginSamples();
                ASSERT_EQ(r.IsSupported(), perSample);
                if (!perSample)
                    return;
                const size_t end = std::min(x.size(), at + 512);
                for (size_t i = at; i < end; ++i)
                    got[i] = r.Step(x[i]);
                r.End();
            }
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(double)))
                << "amplitude " << amplitude << " start " << start[0];
            EXPECT_EQ(byBlock.GetCapVoltage1(), bySample.GetCapVoltage1());
            EXPECT_EQ(byBlock.GetCapVoltage2(), bySample.GetCapVoltage2());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryTableMode, ::testing::ValuesIn(kCircuits),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.tableMode); });

// ---------------------------------------------------------------- files

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void PutDouble(std::string& bytes, size_t at, double v)
{
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

TEST(CZVNTriodeSimulationFileTest, HeaderLayout)
{
    kgtest::TempDir dir;
    CZVNTriodeSimulation& s = Built::Stage(9, 3);
    const std::string path = dir.folder() + "h.zvndat";
    ASSERT_TRUE(s.SaveData(path));
    const std::string bytes = ReadFile(path);
    auto at = [&](size_t offset) {
        double v;
        std::memcpy(&v, bytes.data() + offset, 8);
        return v;
    };
    EXPECT_EQ(at(0), 0.0); // grid tables
    EXPECT_EQ(at(8), 0.0); // current tables
    EXPECT_EQ(at(16), 0.0); // output tables
    EXPECT_EQ(at(24), double(s.GetCurveTableCount())); // curve tables
    EXPECT_EQ(at(24), double(int(406 - 10) + 2));
    EXPECT_EQ(at(64), 0.0);
    EXPECT_EQ(at(72), s.GetCapVoltage1());
    EXPECT_EQ(at(88 + 6 * 8), 1.0); // removeOffset
    EXPECT_EQ(at(88 + 10 * 8), 10.0); // stateGridOrigin
    EXPECT_EQ(at(88 + 11 * 8), 1.0); // stateGridStep
    EXPECT_EQ(at(88 + 18 * 8), 1.7e-12); // grid-cathode capacitance
    // then the curve records, 201 points each: 24 + 32 x 200 bytes
    EXPECT_EQ(bytes.size(), 256u + size_t(s.GetCurveTableCount()) * (24u + 32u * 200u));
    EXPECT_EQ(at(256), 49.0); // origin of a curve starting at -49
    EXPECT_EQ(at(264), 0.0);
    EXPECT_EQ(at(272), 199.0);
}

struct Damage {
    const char* what;
    void (*apply)(std::string&);
    bool rebuild = false; // also rebuild and render (slow: a few cases only)
};

class DamagedFileTest : public ::testing::TestWithParam<Damage> { };

// A damaged file is refused and the stage rebuilds a working set of tables.
TEST_P(DamagedFileTest, IsRejectedAndRebuilt)
{
    kgtest::TempDir dir;
    const DatFileEntry e = Entry(3, dir.folder()); // mode 9
    CZVNTriodeSimulation& good = Built::Stage(9, 3);
    ASSERT_TRUE(good.SaveData(e.GetPath()));
    std::string bytes = ReadFile(e.GetPath());
    GetParam().apply(bytes);
    WriteFile(e.GetPath(), bytes);

    CZVNTriodeSimulation probe(9, kRate);
    EXPECT_FALSE(probe.LoadData(e.GetPath())) << GetParam().what;
    EXPECT_FALSE(probe.AreTablesReady());

    if (!GetParam().rebuild)
        return;
    CZVNTriodeSimulation stage(9, kRate);
    EXPECT_TRUE(stage.InitFromDataFile(kRate, e)) << GetParam().what; // had to build
    EXPECT_TRUE(stage.AreTablesInMemory());
    CZVNTriodeSimulation a(&stage), b(&good);
    b.SetCapVoltages(a.GetCapVoltage1(), a.GetCapVoltage2());
    const auto x = Signal(2.0, 256);
    const auto ya = Render(a, x), yb = Render(b, x);
    for (size_t i = 0; i < ya.size(); ++i)
        ASSERT_NEAR(ya[i], yb[i], 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }},
                      Damage{"header cut", [](std::string& b) { b.resize(100); }, true},
                      Damage{"header only", [](std::string& b) { b.resize(256); }},
                      Damage{"table cut", [](std::string& b) { b.resize(b.size() - 1000); }},
                      Damage{"last byte missing", [](std::string& b) { b.pop_back(); }},
                      Damage{"huge count", [](std::string& b) { PutDouble(b, 24, 1e12); }},
                      Damage{"negative count", [](std::string& b) { PutDouble(b, 0, -4.0); }},
                      Damage{"NaN count", [](std::string& b) { PutDouble(b, 24, NAN); }},
                      Damage{"one curve only",
                             [](std::string& b) {
                                 PutDouble(b, 24, 1.0);
                                 b.resize(256 + 24 + 32 * 200);
                             },
                             true},
                      Damage{"no curves", [](std::string& b) { PutDouble(b, 24, 0.0); }},
                      Damage{"more curves than records", [](std::string& b) { PutDouble(b, 24, 5000.0); }},
                      Damage{"zero grid step", [](std::string& b) { PutDouble(b, 88 + 11 * 8, 0.0); }},
                      Damage{"infinite state", [](std::string& b) { PutDouble(b, 72, INFINITY); }},
                      Damage{"segment count past the end", [](std::string& b) { PutDouble(b, 272, 1e5); }, true},
                      Damage{"segment count negative", [](std::string& b) { PutDouble(b, 272, -7.0); }},
                      Damage{"trailing bytes", [](std::string& b) { b += std::string(8, '\0'); }},
                      Damage{"table origin far outside", [](std::string& b) { PutDouble(b, 256, 100000.0); }, true}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The tables go with the last stage that shares them: a clone renders on
// after its prototype is gone.
TEST(CZVNTriodeSimulationFileTest, CloneOutlivesItsPrototype)
{
    kgtest::TempDir dir;
    const DatFileEntry e = Entry(3, dir.folder());
    ASSERT_TRUE(Built::Stage(9, 3).SaveData(e.GetPath()));
    auto prototype = std::make_unique<CZVNTriodeSimulation>(9, kRate);
    ASSERT_FALSE(prototype->InitFromDataFile(kRate, e));
    const auto x = Signal(2.0, 512);
    CZVNTriodeSimulation clone(prototype.get());
    const auto want = Render(*prototype, x);
    prototype.reset();
    const auto y = Render(clone, x);
    EXPECT_EQ(0, std::memcmp(y.data(), want.data(), y.size() * sizeof(double)));
}

TEST(CZVNTriodeSimulationFileTest, ReloadRefusesAFileThatChanged)
{
    kgtest::TempDir dir;
    const DatFileEntry e = Entry(3, dir.folder());
    ASSERT_TRUE(Built::Stage(9, 3).SaveData(e.GetPath()));
    CZVNTriodeSimulation stage(9, kRate);
    ASSERT_FALSE(stage.InitFromDataFile(kRate, e));
    std::string bytes = ReadFile(e.GetPath());
    bytes.resize(bytes.size() / 2);
    WriteFile(e.GetPath(), bytes);
    EXPECT_FALSE(stage.SetTablesLoaded(true));
    EXPECT_FALSE(stage.AreTablesInMemory()); // consistently released, not half loaded
    std::remove(e.GetPath().c_str());
    EXPECT_FALSE(stage.SetTablesLoaded(true));
}

// A coefficient that is no number is found when the stage loads its file:
// the stage builds its tables instead, renders them rather than NaN or the
// placeholder curve, and a reload never takes the bad file.
TEST(CZVNTriodeSimulationFileTest, NonFiniteCoefficientIsFoundAtLoadAndRebuilt)
{
    kgtest::TempDir dir;
    const DatFileEntry e = Entry(3, dir.folder());
    ASSERT_TRUE(Built::Stage(9, 3).SaveData(e.GetPath()));
    std::string bytes = ReadFile(e.GetPath());
    PutDouble(bytes, bytes.size() - 8, NAN); // the last curve's last coefficient
    WriteFile(e.GetPath(), bytes);
    CZVNTriodeSimulation stage(9, kRate);
    ASSERT_TRUE(stage.InitFromDataFile(kRate, e)) << "the stage had to build";
    EXPECT_FALSE(stage.AreTablesSaved());
    EXPECT_TRUE(stage.AreTablesInMemory());
    EXPECT_FALSE(stage.SetTablesLoaded(false)) << "built tables no file holds stay";
    CZVNTriodeSimulation clone(&stage);
    CZVNTriodeSimulation reference(&Built::Stage(9, 3));
    std::vector<double> x(64, 200.0), y(64), yr(64);
    clone.ProcessBlock(x.data(), y.data(), 64);
    reference.ProcessBlock(x.data(), yr.data(), 64);
    for (size_t i = 0; i < y.size(); ++i) {
        ASSERT_TRUE(std::isfinite(y[i])) << i;
        EXPECT_NEAR(y[i], yr[i], 1e-9) << i;
    }

    // A reload of a file spoilt after a sound load keeps the tables released.
    ASSERT_TRUE(Built::Stage(9, 3).SaveData(e.GetPath()));
    CZVNTriodeSimulation sound(9, kRate);
    ASSERT_FALSE(sound.InitFromDataFile(kRate, e));
    WriteFile(e.GetPath(), bytes);
    EXPECT_FALSE(sound.SetTablesLoaded(true));
    EXPECT_FALSE(sound.AreTablesInMemory());
}

TEST(CZVNTriodeSimulationFileTest, UnwritableFolderKeepsBuiltTablesInMemory)
{
    const DatFileEntry e = Entry(6, "/nonexistent-folder/for/kg/");
    CZVNTriodeSimulation stage(1, kRate);
    ASSERT_TRUE(stage.InitFromDataFile(kRate, e));
    EXPECT_FALSE(stage.SaveData(""));
    EXPECT_FALSE(stage.AreTablesSaved());
    EXPECT_FALSE(stage.SetTablesLoaded(false)); // refuses to drop what no file holds
    EXPECT_TRUE(stage.AreTablesInMemory());
    EXPECT_TRUE(stage.SetTablesLoaded(true));
    CZVNTriodeSimulation clone(&stage);
    std::vector<double> x(16, 0.0), y(16, 123.0);
    clone.ProcessBlock(x.data(), y.data(), 16);
    EXPECT_NEAR(y[15], 0.0, 0.01); // operating point removed, not the placeholder path
}

/** A stage whose tables were built and saved into a folder of its own, so
 *  that they can leave memory and be read back. */
struct SavedStage {
    SavedStage(int32_t mode, int32_t catalogueIndex) : stage(mode, kRate)
    {
        built = stage.InitFromDataFile(kRate, Entry(catalogueIndex, dir.folder()));
        saved = built && stage.SaveData("");
    }
    kgtest::TempDir dir;
    CZVNTriodeSimulation stage;
    bool built = false;
    bool saved = false;
};

TEST(CZVNTriodeSimulationFileTest, ReleaseAndReloadFromTheSavedFile)
{
    SavedStage file(1, 6);
    ASSERT_TRUE(file.built);
    ASSERT_TRUE(file.saved);
    CZVNTriodeSimulation& stage = file.stage;
    const auto x = Signal(3.0, 256);
    CZVNTriodeSimulation before(&stage);
    const auto y0 = Render(before, x);
    EXPECT_TRUE(stage.SetTablesLoaded(false));
    EXPECT_FALSE(stage.AreTablesInMemory());
    // released: modes 1 and 5 leave the filtered input in the output
    {
        CZVNTriodeSimulation released(&stage);
        std::vector<double> in = x, out(x.size(), 0.0);
        released.ProcessBlock(in.data(), out.data(), int32_t(x.size()));
        EXPECT_EQ(in, out);
    }
    EXPECT_TRUE(stage.SetTablesLoaded(true));
    CZVNTriodeSimulation after(&stage);
    EXPECT_EQ(Render(after, x), y0);
}

// The sample runner of a clone follows its prototype's tables out of memory
// and back: no runner while they are away (they would be read through null
// pointers), the same bits as before once they are back.
TEST(CZVNTriodeSimulationFileTest, SampleRunnerFollowsTablesOutOfMemoryAndBack)
{
    SavedStage file(11, 2);
    ASSERT_TRUE(file.built);
    ASSERT_TRUE(file.saved);
    CZVNTriodeSimulation& stage = file.stage;
    const auto x = Signal(3.0, 256);
    auto renderBySample = [&x](CZVNTriodeSimulation& s) {
        std::vector<double> y(x.size());
        CZVNTriodeSimulation::SampleRunner r = s.BeginSamples();
        EXPECT_TRUE(r.IsSupported());
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = r.Step(x[i]);
        r.End();
        return y;
    };
    CZVNTriodeSimulation clone(&stage), twin(&stage);
    const std::vector<double> before = renderBySample(clone);

    ASSERT_TRUE(stage.SetTablesLoaded(false));
    EXPECT_FALSE(clone.BeginSamples().IsSupported());
    ASSERT_TRUE(stage.SetTablesLoaded(true));
    EXPECT_EQ(renderBySample(twin), before);
}

// ------------------------------------------------------------ behaviour

TEST(CZVNTriodeSimulationTest, NothingHappensBeforeTheTablesAreReady)
{
    CZVNTriodeSimulation s(9, kRate);
    std::vector<double> in = {1, 2, 3}, out = {4, 5, 6};
    s.ProcessBlock(in.data(), out.data(), 3);
    EXPECT_EQ(in, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(out, (std::vector<double>{4, 5, 6}));
}

TEST(CZVNTriodeSimulationTest, SampleRunnerPassesInputThroughBeforeTheTablesAreReady)
{
    CZVNTriodeSimulation s(9, kRate);
    CZVNTriodeSimulation::SampleRunner r = s.BeginSamples();
    ASSERT_TRUE(r.IsSupported());
    EXPECT_EQ(r.Step(1.5), 1.5);
    EXPECT_EQ(r.Step(-7.0), -7.0);
    r.End();
}

TEST(CZVNTriodeSimulationTest, ModeOneRemovesTheOperatingPoint)
{
    CZVNTriodeSimulation clone(&Built::Stage(1, 6));
    std::vector<double> x(512, 0.0), y(512);
    clone.ProcessBlock(x.data(), y.data(), 512);
    EXPECT_NEAR(y[511], 0.0, 0.002);
    EXPECT_GT(clone.GetRestOutput(), 100.0);
    EXPECT_LT(clone.GetSmallSignalGain(), -10.0); // an inverting gain stage
}

TEST(CZVNTriodeSimulationTest, SampleRateChangeKeepsStatesAndSharedTables)
{
    CZVNTriodeSimulation& proto = Built::Stage(11, 2);
    const SplineTable* input = proto.GetInputTable();
    const double* coefficients = input->GetCoefficients();
    CZVNTriodeSimulation clone(&proto);
    clone.SetCapVoltages(3.0, 250.0);
    const auto filter96 = clone.GetInputFilter();
    clone.SetSampleRate(44100.0);
    EXPECT_EQ(clone.GetCapVoltage1(), 3.0);
    EXPECT_EQ(clone.GetCapVoltage2(), 250.0);
    EXPECT_EQ(clone.GetSampleRate(), 44100.0);
    EXPECT_NE(clone.GetInputFilter()[1], filter96[1]);
    EXPECT_EQ(proto.GetInputTable()->GetCoefficients(), coefficients); // not rebuilt by a clone
    EXPECT_EQ(clone.GetInputTable(), input);
}

TEST(CZVNTriodeSimulationTest, CloneAtTheOperatingPointResetsToIt)
{
    CZVNTriodeSimulation& proto = Built::Stage(3, 5);
    CZVNTriodeSimulation clone(&proto);
    const double rest = clone.GetCapVoltage1();
    EXPECT_NEAR(rest, proto.GetRestCathodeVoltage(), 1e-9);
    const auto x = Signal(10.0, 2000);
    Render(clone, x);
    EXPECT_NE(clone.GetCapVoltage1(), rest);
    clone.ResetState();
    EXPECT_EQ(clone.GetCapVoltage1(), rest);
}

TEST(CZVNTriodeSimulationTest, InputFilterAddsNoGain)
{
    CZVNTriodeSimulation& proto = Built::Stage(1, 6);
    const auto f = proto.GetInputFilter();
    double peak = 0.0;
    for (double hz = 0.0; hz < 20000.0; hz += 20.0) {
        const double w = 2.0 * std::numbers::pi * hz / kRate;
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
        peak = std::max(peak, std::abs(f[0] * (1.0 + f[1] * z1 + f[2] * z2) / (1.0 + f[3] * z1 + f[4] * z2)));
    }
    EXPECT_LE(peak, 1.0 + 1e-12);
    EXPECT_GT(peak, 0.5);
}

// The operating point found for a stage satisfies the circuit's own laws at
// zero input: the grid at ground (no grid current below 0.2 V), the cathode
// carrying the plate current through its resistor, the plate node's supply
// current equal to the tube's. Circuit 0 (resistances) serves every mode
// but 4 to 7, which use the cathode-coupled pair (conductances).
TEST(CZVNTriodeSimulationTest, OperatingPointSatisfiesTheCircuitLaws)
{
    struct Case {
        int32_t mode;
        int32_t catalogueIndex;
    };
    for (const Case c : {Case{0, 6}, Case{2, 5}, Case{16, 1}, Case{4, 7}}) {
        CZVNTriodeSimulation s(c.mode, kRate);
        ASSERT_TRUE(s.InitFromDataFile(kRate, Entry(c.catalogueIndex, "/nonexistent/")));
        const auto& p = s.GetParameters();
        const double vk = s.GetRestCathodeVoltage(), vp = s.GetRestOutput();
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ASSERT_GT(vk, 0.1);
        ASSERT_LT(vk, 20.0);
        const double ip = TriodePlateCurrent(vp - vk, -vk);
        if (c.mode < 4 || c.mode > 7) {
            // Vk = Rk Ip; Vp = B Ro/(Rp + Ro) - Ip Rp Ro/(Rp + Ro)
            const double rk = p[3], rp = p[4], ro = p[5], b = p[6];
            EXPECT_NEAR(vk, rk * ip, 0.002);
            EXPECT_NEAR(vp, (b * ro - ip * rp * ro) / (rp + ro), 0.002);
        } else {
            // plate 1: (B - Vp)/Rp = Vp/Ro + Ip; the second triode's current
            // makes up the rest of the cathode current
            const double rk = p[3], rp = p[4], ro = p[5], b = p[6];
            EXPECT_NEAR((b - vp) / rp - vp / ro, ip, 1e-6);
            EXPECT_GT(vk / rk, ip);
        }
        // small-signal constants: one-sided differences of 1e-9 V at that point
        EXPECT_NEAR(s.GetTransconductance(), (TriodePlateCurrent(vp - vk, -vk + 1e-9) - ip) / 1e-9,
                    1e-3 * s.GetTransconductance());
        EXPECT_NEAR(s.GetPlateConductance(), (TriodePlateCurrent(vp - vk + 1e-9, -vk) - ip) / 1e-9,
                    1e-3 * s.GetPlateConductance());
    }
}

// The input filter is the bilinear image (K = 2 x rate) of the stage's
// small-signal transfer function at the operating point, scaled so that its
// peak over 0 .. 19980 Hz is at most 1: evaluated here from the analog
// polynomials at the pre-warped frequency, not from the coefficients.
TEST(CZVNTriodeSimulationTest, InputFilterIsTheCircuitsTransferFunction)
{
    struct Case {
        int32_t mode;
        int32_t catalogueIndex;
        double rate;
    };
    for (const Case c :
         {Case{0, 6, 96000.0}, Case{0, 6, 44100.0}, Case{2, 5, 48000.0}, Case{8, 3, 96000.0}, Case{14, 0, 192000.0}}) {
        CZVNTriodeSimulation s(c.mode, c.rate);
        ASSERT_TRUE(s.InitFromDataFile(c.rate, Entry(c.catalogueIndex, "/nonexistent/")));
        const auto& p = s.GetParameters();
        const double rs = p[0], rl = p[2], rk = p[3], rp = p[4];
        const double ca = 1.7e-12, cb = 1.7e-12, cc = 1.7e-12;
        const double gm = s.GetTransconductance(), gp = s.GetPlateConductance();
        const double pp = ca * cb + ca * cc + cb * cc;
        const double t = rs * rk * rp + rs * rl * rp + rs * rl * rk + rl * rk * rp;
        const double mix = gm * ca + gp * ca + gp * cb;
        auto analog = [&](double hz) {
            const double w = 2.0 * std::numbers::pi * hz / c.rate;
            const std::complex<double> sv(0.0, 2.0 * c.rate * std::tan(0.5 * w));
            const std::complex<double> num =
                sv * sv * (rl * rk * rp * pp) + sv * (rl * rk * rp * mix + rl * rp * ca) + rl * rp * gm;
            const std::complex<double> den = sv * sv * (t * pp) +
                                             sv * (t * mix + ca * (rl * rp + rs * rl + rs * rp) +
                                                   cb * (rl * rk + rs * rk + rs * rl) + cc * (rs + rl) * (rk + rp)) +
                                             (rs + rl) * (1.0 + gp * (rk + rp) + gm * rk);
            return num / den;
        };
        double peak = 1.0;
        for (int i = 0; i < 1000; ++i)
            peak = std::max(peak, std::abs(analog(20.0 * i)));
        const auto f = s.GetInputFilter();
        for (double hz : {0.0, 50.0, 1000.0, 7000.0, 15000.0, 0.45 * c.rate}) {
            const double w = 2.0 * std::numbers::pi * hz / c.rate;
            const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
            const std::complex<double> got = f[0] * (1.0 + f[1] * z1 + f[2] * z2) / (1.0 + f[3] * z1 + f[4] * z2);
            const std::complex<double> want = analog(hz) / peak;
            EXPECT_NEAR(std::abs(got - want), 0.0, 1e-6 * (std::abs(want) + 1e-3))
                << "mode " << c.mode << " rate " << c.rate << " at " << hz << " Hz";
        }
    }
}

TEST(CZVNTriodeSimulationTest, ReferenceModesRenderFiniteOutput)
{
    const DatFileEntry e = Entry(5, "/x/");
    for (int32_t mode : {0, 2}) {
        CZVNTriodeSimulation s(mode, kRate);
        EXPECT_TRUE(s.InitFromDataFile(kRate, e));
        const auto y = Render(s, Signal(30.0, 1000));
        for (double v : y)
            ASSERT_TRUE(std::isfinite(v));
    }
}

} // namespace
