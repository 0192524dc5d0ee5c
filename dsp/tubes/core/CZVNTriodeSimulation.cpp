#include "CZVNTriodeSimulation.h"

#include "BilinearTransformPoly.h"
#include "DatFileEntry.h"
#include "TriodeEquations.h"
#include "TubeDataFile.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <numbers>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

constexpr double kLawStep = 1e-7; // one-sided difference of the tube laws
constexpr double kConverged = 1e-10; // Newton stops early once every step is this small
constexpr int32_t kMaxTableCount = 1 << 16;
constexpr double kMaxStep = 20.0;
// Header slots read before the tables are placed (the grid steps).
constexpr int32_t kStateGridStepSlot = 22;
constexpr int32_t kState2GridStepSlot = 23; // longest Newton step of the node solvers, volts

SplineTableArray NewTableArray(int32_t count)
{
    return SplineTableArray(count);
}

// Solves J d = -F for n <= 4 unknowns by elimination with partial pivoting;
// a vanishing pivot is replaced by 1e-56 so that a singular step stays finite.
void SolveLinear(int n, double j[4][4], double f[4], double d[4]) noexcept
{
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(j[r][c]) > std::fabs(j[p][c]))
                p = r;
        if (p != c) {
            for (int k = 0; k < n; ++k)
                std::swap(j[c][k], j[p][k]);
            std::swap(f[c], f[p]);
        }
        if (j[c][c] == 0.0)
            j[c][c] = 1e-56;
        for (int r = c + 1; r < n; ++r) {
            const double m = j[r][c] / j[c][c];
            for (int k = c; k < n; ++k)
                j[r][k] -= m * j[c][k];
            f[r] -= m * f[c];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double s = -f[r];
        for (int k = r + 1; k < n; ++k)
            s -= j[r][k] * d[k];
        d[r] = s / j[r][r];
    }
}

// Calls `body` with std::true_type when `condition` holds, std::false_type
// otherwise: one loop compiled for each case.
template <typename Body>
inline void Specialise(bool condition, Body&& body)
{
    if (condition)
        body(std::true_type{});
    else
        body(std::false_type{});
}

// How a table renderer reads a family of curves at an input. Where the
// curves share one grid the input is placed once on it (`At`) and every
// curve read at that position; otherwise each curve places the input itself
// (and gives the released value when it holds no coefficients). Both give a
// curve's value with the same arithmetic.
struct PlacedOnce {
    using Place = SplineTable::Position;
    static Place At(const SplineTable* grid, double x) noexcept { return grid->Locate(x); }
    static double Read(const SplineTable& curve, const Place& p) noexcept { return curve.EvaluateAt(p); }
};

struct PlacedPerCurve {
    using Place = double;
    static Place At(const SplineTable*, double x) noexcept { return x; }
    static double Read(const SplineTable& curve, Place x) noexcept { return curve.Evaluate(x); }
};

// First index whose value is below `level` (last index if none, never 0),
// stepped back one when the previous value is nearer to the level.
int32_t HalfSupplyCrossing(const std::vector<double>& v, double level)
{
    int32_t i = static_cast<int32_t>(v.size()) - 1;
    for (int32_t k = 0; k < static_cast<int32_t>(v.size()); ++k) {
        if (v[k] < level) {
            i = k;
            break;
        }
    }
    if (i == 0)
        i = 1;
    if (std::fabs(v[i - 1] - level) < std::fabs(v[i] - level))
        --i;
    return i;
}

} // namespace

CZVNTriodeSimulation::CZVNTriodeSimulation(int32_t mode, double sampleRate)
    : inputTable_(std::make_shared<SplineTable>()), mode_(mode), sampleRate_(sampleRate)
{
}

CZVNTriodeSimulation::CZVNTriodeSimulation(const CZVNTriodeSimulation* prototype) : CZVNTriodeSimulation(*prototype)
{
    prototype_ = false;
    tablesSaved_ = false;
    capVoltage1Rest_ = capVoltage1_;
    capVoltage2Rest_ = capVoltage2_;
}

CZVNTriodeSimulation::~CZVNTriodeSimulation()
{
    FreeTables();
}

void CZVNTriodeSimulation::FreeTables() noexcept
{
    if (!prototype_)
        return;
    DeleteAllTables();
    inputTable_.reset();
    tablesReady_ = false;
    gridVerdict_ = -1;
}

void CZVNTriodeSimulation::DeleteAllTables() noexcept
{
    outputTables_ = {};
    curveTables_ = {};
    gridTables_ = {};
    currentTables_ = {};
    outputTableCount_ = curveTableCount_ = gridTableCount_ = currentTableCount_ = 0;
    tablesSaved_ = false;
    gridVerdict_ = -1;
}

void CZVNTriodeSimulation::SetCapVoltages(double cap1, double cap2) noexcept
{
    capVoltage1_ = capVoltage1Rest_ = cap1;
    capVoltage2_ = capVoltage2Rest_ = cap2;
}

void CZVNTriodeSimulation::ResetState() noexcept
{
    capVoltage1_ = capVoltage1Rest_;
    capVoltage2_ = capVoltage2Rest_;
    z1_ = z2_ = 0.0;
}

// ---------------------------------------------------------------- solvers

void CZVNTriodeSimulation::UseResistances() noexcept
{
    components_ = parameters_;
}

void CZVNTriodeSimulation::UseConductances() noexcept
{
    components_ = parameters_;
    for (int i = 0; i < 6; ++i)
        components_[i] = parameters_[i] != 0.0 ? 1.0 / parameters_[i] : 0.0;
}

void CZVNTriodeSimulation::UpdateRateTerms() noexcept
{
    c1fs_ = parameters_[7] * sampleRate_;
    c2fs_ = parameters_[8] * sampleRate_;
}

double CZVNTriodeSimulation::SolveCircuit0(double x) noexcept
{
    const double rs = components_[0], rst = components_[1], rl = components_[2];
    const double rk = components_[3], rp = components_[4], ro = components_[5], b = components_[6];
    const double div = rl / (rs + rl);
    const double gridR = rst + rs * div;
    const double rpo = rp * ro / (rp + ro);
    const double supply = b * ro / (rp + ro);
    double vgk = gridCathodeVoltage_, vpk = plateCathodeVoltage_;
    int32_t counted = 0;
    for (int32_t iteration = 0; iteration < 200; ++iteration) {
        const double ip = TriodePlateCurrent(vpk, vgk);
        const double ig = TriodeGridCurrent(vgk);
        const double dIpG = (TriodePlateCurrent(vpk, vgk + kLawStep) - ip) / kLawStep;
        const double dIpP = (TriodePlateCurrent(vpk + kLawStep, vgk) - ip) / kLawStep;
        const double dIg = (TriodeGridCurrent(vgk + kLawStep) - ig) / kLawStep;
        const double vk = rk * (ip + ig);
        const double f1 = vgk + vk + ig * gridR - x * div + outputOffset_;
        const double f2 = vpk + vk + ip * rpo - supply + outputOffset_;
        const double j11 = 1.0 + rk * (dIpG + dIg) + dIg * gridR, j12 = rk * dIpP;
        const double j21 = rk * (dIpG + dIg) + dIpG * rpo, j22 = 1.0 + rk * dIpP + dIpP * rpo;
        double det = j11 * j22 - j12 * j21;
        if (det == 0.0)
            det = 1e-56;
        const double dg = -(f1 * j22 - f2 * j12) / det;
        const double dp = -(j11 * f2 - j21 * f1) / det;
        vgk += dg;
        vpk += dp;
        const bool gridSettled = std::fabs(dg) <= 0.001;
        if (gridSettled && std::fabs(dp) <= 0.001)
            break;
        if (gridSettled && ++counted > 10)
            break;
    }
    gridCathodeVoltage_ = vgk;
    plateCathodeVoltage_ = vpk;
    const double vk = rk * (TriodePlateCurrent(vpk, vgk) + TriodeGridCurrent(vgk));
    cathodeVoltage_ = vk;
    plateVoltage_ = vk + vpk;
    gridVoltage_ = vgk + vk;
    return plateVoltage_ + outputOffset_;
}

namespace {

// The parts of one node circuit, fixed for one sample: conductances g0..g5,
// the supply b, the capacitor voltages of the previous sample and the
// capacitors' backward-Euler conductances c1, c2.
struct NodeCircuit {
    int32_t circuit;
    double g0, g1, g2, g3, g4, g5;
    double b;
    double vc1, vc2;
    double c1, c2;
    double gridShare;
};

// The tube laws and their one-sided slopes at one set of node voltages.
struct TubeSlopes {
    double ip, a, bp; // plate current; its slope in Vgk and in Vpk
    double ig, gg; // grid current and its slope
    double ip2, c, e; // second plate current (pair); its slope in V4 and in the cathode voltage
    double nl, dn; // current the following stage draws at V4, and its slope
};

// `loadTable` is read only when `usesLoadTable` holds.
[[gnu::always_inline]] inline TubeSlopes EvaluateTubes(const double v[4], bool twoTriodes, bool usesLoadTable,
                                                       const SplineTable* loadTable) noexcept
{
    const double vg = v[0], vk = v[1], vp = v[2], v4 = v[3];
    const double vgk = vg - vk, vpk = vp - vk;
    TubeSlopes t;
    t.ip = TriodePlateCurrent(vpk, vgk);
    t.a = (TriodePlateCurrent(vpk, vgk + kLawStep) - t.ip) / kLawStep;
    t.bp = (TriodePlateCurrent(vpk + kLawStep, vgk) - t.ip) / kLawStep;
    t.ig = TriodeGridCurrent(vgk);
    t.gg = (TriodeGridCurrent(vgk + kLawStep) - t.ig) / kLawStep;
    t.ip2 = 0.0;
    t.c = 0.0;
    t.e = 0.0;
    if (twoTriodes) {
        t.ip2 = TriodePlateCurrent(v4 - vk, -vk);
        t.c = (TriodePlateCurrent(v4 - vk + kLawStep, -vk) - t.ip2) / kLawStep;
        t.e = (TriodePlateCurrent(v4 - vk, -vk + kLawStep) - t.ip2) / kLawStep;
    }
    t.nl = 0.0;
    t.dn = 0.0;
    if (usesLoadTable) {
        t.nl = loadTable->Evaluate(v4);
        t.dn = (loadTable->Evaluate(v4 + kLawStep) - t.nl) / kLawStep;
    }
    return t;
}

// Grid node: the input through the grid divider, minus the grid current.
[[gnu::always_inline]] inline void GridNodeRow(const NodeCircuit& p, double x, const double v[4], const TubeSlopes& t,
                                               double f[4], double j[4][4]) noexcept
{
    const double vg = v[0];
    f[0] = (x * p.g0 + vg * p.g1) * p.gridShare - vg * p.g1 - t.ig;
    j[0][0] = p.g1 * p.gridShare - p.g1 - t.gg;
    j[0][1] = t.gg;
}

// Cathode node: the current leaving through the cathode resistor, net of the
// tubes; with a cathode capacitor, its backward-Euler charge balance.
[[gnu::always_inline]] inline void CathodeNodeRow(const NodeCircuit& p, const double v[4], const TubeSlopes& t,
                                                  double f[4], double j[4][4]) noexcept
{
    const double vk = v[1];
    const double ik = vk * p.g3 - t.ip - t.ig - t.ip2;
    const double dIk[4] = {-t.a - t.gg, p.g3 + t.a + t.bp + t.gg + t.c + t.e, -t.bp, -t.c};
    const int32_t circuit = p.circuit;
    const bool cathodeCap = circuit == 1 || circuit == 3 || circuit == 5 || circuit == 7;
    if (cathodeCap) {
        f[1] = (p.vc1 - vk) - ik / p.c1;
        for (int k = 0; k < 4; ++k)
            j[1][k] = -dIk[k] / p.c1;
        j[1][1] -= 1.0;
    } else {
        f[1] = ik;
        for (int k = 0; k < 4; ++k)
            j[1][k] = dIk[k];
    }
}

// Plate node: supply through the plate resistor, minus the tube, minus what
// the circuit hangs on the plate (a resistor, the following stage, a
// capacitor to the supply, the coupling capacitor's load).
[[gnu::always_inline]] inline void PlateNodeRow(const NodeCircuit& p, const double v[4], const TubeSlopes& t,
                                                double f[4], double j[4][4]) noexcept
{
    const double vp = v[2], v4 = v[3];
    f[2] = p.b * p.g4 - vp * p.g4 - t.ip;
    j[2][0] = -t.a;
    j[2][1] = t.a + t.bp;
    j[2][2] = -p.g4 - t.bp;
    switch (p.circuit) {
    case 1:
    case 2:
    case 3:
        f[2] -= vp * p.g5;
        j[2][2] -= p.g5;
        break;
    case 4:
    case 5:
        f[2] -= t.nl;
        j[2][3] = -t.dn;
        break;
    case 6:
        f[2] += p.c1 * ((p.b - vp) - p.vc1) - t.nl;
        j[2][2] -= p.c1;
        j[2][3] = -t.dn;
        break;
    default: // 7, 8
        f[2] -= v4 * p.g5;
        j[2][3] = -p.g5;
        break;
    }
}

// Fourth node: the second plate, or the output behind the coupling capacitor.
[[gnu::always_inline]] inline void FourthNodeRow(const NodeCircuit& p, const double v[4], const TubeSlopes& t,
                                                 double f[4], double j[4][4]) noexcept
{
    const double vp = v[2], v4 = v[3];
    switch (p.circuit) {
    case 2:
    case 3:
        f[3] = p.b * p.g4 - v4 * (p.g4 + p.g5) - t.ip2;
        j[3][1] = t.c + t.e;
        j[3][3] = -(p.g4 + p.g5) - t.c;
        break;
    case 4:
        f[3] = (p.vc1 - (vp - v4)) + t.nl / p.c1;
        j[3][2] = -1.0;
        j[3][3] = 1.0 + t.dn / p.c1;
        break;
    case 5:
    case 6:
        f[3] = (p.vc2 - (vp - v4)) + t.nl / p.c2;
        j[3][2] = -1.0;
        j[3][3] = 1.0 + t.dn / p.c2;
        break;
    case 7:
        f[3] = (p.vc2 - (vp - v4)) + v4 * p.g5 / p.c2;
        j[3][2] = -1.0;
        j[3][3] = 1.0 + p.g5 / p.c2;
        break;
    case 8:
        f[3] = (p.vc1 - (vp - v4)) + v4 * p.g5 / p.c1;
        j[3][2] = -1.0;
        j[3][3] = 1.0 + p.g5 / p.c1;
        break;
    default:
        f[3] = 0.0;
        break;
    }
}

// Solves for the Newton step and takes it, shortened where it is long;
// returns the longest component of the full step.
[[gnu::always_inline]] inline double TakeNewtonStep(int n, double j[4][4], double f[4], double v[4]) noexcept
{
    double d[4] = {};
    SolveLinear(n, j, f, d);
    double largest = 0.0;
    for (int k = 0; k < n; ++k)
        largest = std::max(largest, std::fabs(d[k]));
    // A full step across the plate-current cut-off (where the law and its
    // slope vanish) can throw the iteration onto a false branch; long
    // steps are shortened to kMaxStep volts, short ones are taken whole.
    const double scale = largest > kMaxStep ? kMaxStep / largest : 1.0;
    for (int k = 0; k < n; ++k)
        v[k] += scale * d[k];
    return largest;
}

} // namespace

// Circuits 1 to 8: node equations in Vg, Vk, Vp (and V4), Newton with the
// laws' one-sided differences, backward-Euler capacitors.
double CZVNTriodeSimulation::SolveNodes(int32_t circuit, double x, int32_t iterations) noexcept
{
    NodeCircuit p;
    p.circuit = circuit;
    p.g0 = components_[0];
    p.g1 = components_[1];
    p.g2 = components_[2];
    p.g3 = components_[3];
    p.g4 = components_[4];
    p.g5 = components_[5];
    p.b = components_[6];
    p.vc1 = capVoltage1_;
    p.vc2 = capVoltage2_;
    p.c1 = c1fs_ != 0.0 ? c1fs_ : 1e-300;
    p.c2 = c2fs_ != 0.0 ? c2fs_ : 1e-300;
    p.gridShare = p.g1 / (p.g0 + p.g2 + p.g1);
    const int n = circuit == 1 ? 3 : 4;
    const bool twoTriodes = circuit == 2 || circuit == 3;
    const bool usesLoadTable = circuit >= 4 && circuit <= 6;
    double v[4] = {gridVoltage_, cathodeVoltage_, plateVoltage_, auxNodeVoltage_};

    for (int32_t iteration = 0; iteration < iterations; ++iteration) {
        const TubeSlopes t = EvaluateTubes(v, twoTriodes, usesLoadTable, inputTable_.get());
        double f[4];
        double j[4][4] = {};
        GridNodeRow(p, x, v, t, f, j);
        CathodeNodeRow(p, v, t, f, j);
        PlateNodeRow(p, v, t, f, j);
        FourthNodeRow(p, v, t, f, j);
        const double largest = TakeNewtonStep(n, j, f, v);
        if (!(largest > kConverged))
            break;
    }
    gridVoltage_ = v[0];
    cathodeVoltage_ = v[1];
    plateVoltage_ = v[2];
    if (n == 4)
        auxNodeVoltage_ = v[3];
    if (commitState_)
        CommitCaps(circuit);
    return circuit <= 3 ? plateVoltage_ : auxNodeVoltage_;
}

void CZVNTriodeSimulation::CommitCaps(int32_t circuit) noexcept
{
    switch (circuit) {
    case 1:
    case 3:
        capVoltage1_ = cathodeVoltage_;
        break;
    case 4:
    case 8:
        capVoltage1_ = plateVoltage_ - auxNodeVoltage_;
        break;
    case 5:
    case 7:
        capVoltage1_ = cathodeVoltage_;
        capVoltage2_ = plateVoltage_ - auxNodeVoltage_;
        break;
    case 6:
        capVoltage1_ = components_[6] - plateVoltage_;
        capVoltage2_ = plateVoltage_ - auxNodeVoltage_;
        break;
    default:
        break;
    }
}

double CZVNTriodeSimulation::SolveReference(int32_t circuit, double x) noexcept
{
    static constexpr int32_t kIterations[9] = {0, 20, 10, 5, 10, 10, 20, 10, 10};
    if (circuit == 0)
        return SolveCircuit0(x);
    // Sweeps for the tables run every point to convergence: a point left
    // short of its solution would stay in the curves for good.
    const int32_t iterations = building_ ? 100 : kIterations[circuit];
    return SolveNodes(circuit, x, iterations);
}

void CZVNTriodeSimulation::PlateAndGridCurrents(double* ip, double* ig) const noexcept
{
    const double vgk = gridVoltage_ - cathodeVoltage_;
    *ip = TriodePlateCurrent(plateVoltage_ - cathodeVoltage_, vgk);
    *ig = TriodeGridCurrent(vgk);
}

// ------------------------------------------------------- operating point

void CZVNTriodeSimulation::FindOperatingPoint()
{
    gridVoltage_ = 0.0;
    cathodeVoltage_ = 2.0;
    plateVoltage_ = parameters_[6];
    gridCathodeVoltage_ = -2.0;
    plateCathodeVoltage_ = parameters_[6] - 2.0;
    // A fixed start for the fourth node too, so the result never depends on
    // what the stage ran before (a reloaded stage matches a built one): the
    // second plate near the supply, an output behind a coupling capacitor
    // near ground.
    const int32_t circuit =
        (mode_ >= triodemode::kCathodePair && mode_ <= triodemode::kBypassedCathodePairTable) ? 2 : 0;
    auxNodeVoltage_ = circuit == 2 ? parameters_[6] : 0.0;
    const double y0 = SolveReference(circuit, -0.0001);
    const double y1 = SolveReference(circuit, 0.0);
    smallSignalGain_ = (y1 - y0) / 0.0001;
    gridCathodeVoltage_ = gridVoltage_ - cathodeVoltage_;
    plateCathodeVoltage_ = plateVoltage_ - cathodeVoltage_;
    capVoltage1_ = cathodeVoltage_;
    restCathodeVoltage2_ = cathodeVoltage_;
    restCathodeVoltage_ = cathodeVoltage_;
    restOutput_ = plateVoltage_;
    const double ip = TriodePlateCurrent(plateCathodeVoltage_, gridCathodeVoltage_);
    transconductance_ = (TriodePlateCurrent(plateCathodeVoltage_, gridCathodeVoltage_ + 1e-9) - ip) / 1e-9;
    plateConductance_ = (TriodePlateCurrent(plateCathodeVoltage_ + 1e-9, gridCathodeVoltage_) - ip) / 1e-9;
}

// The current the following stage's input network draws at this stage's
// output voltage, from the following stage's circuit-0 solver.
void CZVNTriodeSimulation::BuildInputTable()
{
    const double savedCap1 = capVoltage1_;
    const double saved[5] = {gridVoltage_, cathodeVoltage_, plateVoltage_, gridCathodeVoltage_, plateCathodeVoltage_};
    const double savedGain = smallSignalGain_, savedRest2 = restCathodeVoltage2_;
    const auto savedComponents = components_;
    const auto savedParameters = parameters_;

    for (int i = 0; i < 7; ++i)
        components_[i] = parameters_[9 + i];
    // the operating-point search reads the supply from slot 6
    parameters_[6] = components_[6];
    FindOperatingPoint();
    parameters_ = savedParameters;
    if (prototype_) {
        std::vector<double> y(601);
        const double rk = components_[3], r0 = components_[0];
        for (int i = 0; i < 601; ++i) {
            const double v = -300.0 + i;
            SolveCircuit0(v);
            double ip, ig;
            ip = TriodePlateCurrent(plateCathodeVoltage_, gridCathodeVoltage_);
            ig = TriodeGridCurrent(gridCathodeVoltage_);
            y[i] = (v - (rk * (ip + ig) + gridCathodeVoltage_)) / r0;
        }
        const double x0 = -300.0;
        inputTable_->Build(&x0, y.data(), 1.0, 601);
    }

    capVoltage1_ = savedCap1;
    gridVoltage_ = saved[0];
    cathodeVoltage_ = saved[1];
    plateVoltage_ = saved[2];
    gridCathodeVoltage_ = saved[3];
    plateCathodeVoltage_ = saved[4];
    smallSignalGain_ = savedGain;
    restCathodeVoltage2_ = savedRest2;
    components_ = savedComponents;
}

// ------------------------------------------------------------ parameters

void CZVNTriodeSimulation::SetParameters(const double* values, int32_t count, bool rebuild)
{
    if (!prototype_)
        rebuild = false; // a clone's tables belong to its prototype
    const double savedCap1 = capVoltage1_, savedCap2 = capVoltage2_;
    count = std::clamp<int32_t>(count, 0, kParameterCount);
    if (values != nullptr && values != parameters_.data())
        std::copy(values, values + count, parameters_.begin());
    UpdateRateTerms();
    if (rebuild) {
        DeleteAllTables();
        tablesReady_ = false;
        gridVerdict_ = -1;
    }
    commitState_ = false;

    const bool pairOperatingPoint = mode_ >= triodemode::kCathodePair && mode_ <= triodemode::kBypassedCathodePairTable;
    if (pairOperatingPoint)
        UseConductances();
    else
        UseResistances();
    FindOperatingPoint();
    if (mode_ >= triodemode::kCoupledToNextStage && mode_ <= triodemode::kPlateFilterCoupledToNextStageTable)
        BuildInputTable();
    if (mode_ == triodemode::kCommonCathode || mode_ == triodemode::kCommonCathodeTable)
        UseResistances();
    else
        UseConductances();
    if (mode_ == triodemode::kBypassedCathodeTable)
        outputOffset_ = 0.0;
    if (rebuild && triodemode::IsTableMode(mode_)) {
        building_ = true;
        BuildTables();
        building_ = false;
    }

    commitState_ = true;
    DesignInputFilter();
    if (!rebuild) {
        capVoltage1_ = savedCap1;
        capVoltage2_ = savedCap2;
    }
}

void CZVNTriodeSimulation::SetSampleRate(double rate)
{
    sampleRate_ = rate;
    SetParameters(parameters_.data(), parameterCount_, false);
}

double CZVNTriodeSimulation::VmaxOfCathode(double floor) const noexcept
{
    const double v = parameters_[6] * parameters_[3] / (parameters_[4] + parameters_[3]);
    return std::max(v, floor);
}

// ---------------------------------------------------------- table builds

void CZVNTriodeSimulation::BuildTables()
{
    // The sweeps leave the states wherever their last point held them; the
    // stage starts from its operating point instead (cathode capacitor at the
    // cathode voltage, coupling capacitor charged to the plate voltage).
    const double restCathode = capVoltage1_, restPlate = plateVoltage_;
    switch (mode_) {
    case triodemode::kCommonCathodeTable:
        BuildSingleCurve(0);
        break;
    case triodemode::kCathodePairTable:
        BuildSingleCurve(2);
        break;
    case triodemode::kBypassedCathodeTable:
        BuildBlendCurves(1);
        break;
    case triodemode::kBypassedCathodePairTable:
        BuildBlendCurves(3);
        break;
    case triodemode::kCoupledToNextStageTable:
        BuildStateGrid(4, 10.0);
        break;
    case triodemode::kCoupledToLoadTable:
        BuildStateGrid(8, 100.0);
        break;
    case triodemode::kBypassedCoupledToNextStageTable:
        BuildTwoStateGrid(5, 1.0);
        break;
    case triodemode::kBypassedCoupledToLoadTable:
        BuildTwoStateGrid(7, 5.0);
        break;
    case triodemode::kPlateFilterCoupledToNextStageTable:
        BuildBilinearGrid();
        break;
    default:
        break;
    }
    if (mode_ == triodemode::kBypassedCathodeTable || mode_ == triodemode::kBypassedCathodePairTable ||
        mode_ == triodemode::kBypassedCoupledToNextStageTable || mode_ == triodemode::kBypassedCoupledToLoadTable) {
        capVoltage1_ = restCathode;
        if (mode_ == triodemode::kBypassedCoupledToNextStageTable || mode_ == triodemode::kBypassedCoupledToLoadTable)
            capVoltage2_ = restPlate;
    }
}

void CZVNTriodeSimulation::BuildSingleCurve(int32_t circuit)
{
    std::vector<double> y(301);
    for (int i = 0; i < 301; ++i) {
        y[i] = SolveReference(circuit, -150.0 + i);
        if (removeOffset_ == 1.0)
            y[i] -= restOutput_;
    }
    outputTables_ = NewTableArray(1);
    outputTableCount_ = 1;
    const double x0 = -150.0;
    outputTables_[0]->Build(&x0, y.data(), 1.0, 301);
}

void CZVNTriodeSimulation::BuildBlendCurves(int32_t circuit)
{
    const bool stateCurve = circuit == 3;
    const double vmax = VmaxOfCathode(stateCurve ? 10.0 : 20.0);
    const double g3 = components_[3];
    std::vector<double> out[2] = {std::vector<double>(301), std::vector<double>(301)};
    std::vector<double> cur[2] = {std::vector<double>(301), std::vector<double>(301)};
    for (int s = 0; s < 2; ++s) {
        gridVoltage_ = 0.0;
        cathodeVoltage_ = 2.0;
        plateVoltage_ = parameters_[6];
        auxNodeVoltage_ = parameters_[6];
        capVoltage1_ = s == 0 ? 0.0 : vmax;
        for (int i = 0; i < 301; ++i) {
            const double x = -150.0 + i;
            SolveReference(circuit, x - 0.5);
            SolveReference(circuit, x);
            double ip, ig;
            PlateAndGridCurrents(&ip, &ig);
            out[s][i] = plateVoltage_;
            cur[s][i] = g3 * cathodeVoltage_ - ip - ig;
        }
    }
    const double x0 = -150.0;
    outputTables_ = NewTableArray(2);
    outputTableCount_ = 2;
    currentTables_ = NewTableArray(2);
    currentTableCount_ = 2;
    for (int s = 0; s < 2; ++s) {
        outputTables_[s]->Build(&x0, out[s].data(), 1.0, 301);
        currentTables_[s]->Build(&x0, cur[s].data(), 1.0, 301);
    }
    const double half = 0.5 * parameters_[6];
    stateShift_ = std::fabs(double(HalfSupplyCrossing(out[0], half) - HalfSupplyCrossing(out[1], half)));
    stateScale_ = 1.0 / vmax;

    if (stateCurve) {
        const int32_t points = static_cast<int32_t>(vmax);
        std::vector<double> l(points);
        for (int32_t v = 0; v < points; ++v) {
            capVoltage1_ = v;
            SolveReference(circuit, 0.0);
            l[v] = TriodePlateCurrent(auxNodeVoltage_ - v, -double(v));
        }
        curveTables_ = NewTableArray(1);
        curveTableCount_ = 1;
        const double zero = 0.0;
        curveTables_[0]->Build(&zero, l.data(), 1.0, points);
    }
}

void CZVNTriodeSimulation::BuildStateGrid(int32_t circuit, double origin)
{
    auxNodeVoltage_ = 0.0;
    stateGridOrigin_ = origin;
    stateGridStep_ = 1.0;
    const int32_t count = std::clamp<int32_t>(static_cast<int32_t>(parameters_[6] - origin) + 2, 2, kMaxTableCount);
    curveTables_ = NewTableArray(count);
    curveTableCount_ = count;
    const double opPlate = plateVoltage_;
    std::vector<double> y(201);
    double start[4] = {gridVoltage_, cathodeVoltage_, plateVoltage_, auxNodeVoltage_};
    for (int32_t k = 0; k < count; ++k) {
        capVoltage1_ = origin + k;
        // each curve starts from the previous curve's first solution
        gridVoltage_ = start[0];
        cathodeVoltage_ = start[1];
        plateVoltage_ = start[2];
        auxNodeVoltage_ = start[3];
        for (int i = 0; i < 201; ++i) {
            y[i] = SolveReference(circuit, -49.0 + i);
            if (i == 0) {
                start[0] = gridVoltage_;
                start[1] = cathodeVoltage_;
                start[2] = plateVoltage_;
                start[3] = auxNodeVoltage_;
            }
        }
        const double x0 = -49.0;
        curveTables_[k]->Build(&x0, y.data(), 1.0, 201);
    }
    plateVoltage_ = opPlate;
    capVoltage1_ = opPlate;
}

void CZVNTriodeSimulation::BuildTwoStateGrid(int32_t circuit, double step2)
{
    const double vmax = VmaxOfCathode(20.0);
    const double g3 = components_[3];
    state2GridOrigin_ = 0.0;
    state2GridStep_ = step2;
    const int32_t supply = static_cast<int32_t>(parameters_[6]);
    const int32_t group = std::clamp<int32_t>(step2 == 1.0 ? supply + 1 : supply / static_cast<int32_t>(step2) + 2, 2,
                                              kMaxTableCount / 2);
    curveGroupOffset_ = group;
    curveTables_ = NewTableArray(2 * group);
    currentTables_ = NewTableArray(2 * group);
    curveTableCount_ = currentTableCount_ = 2 * group;
    std::vector<double> y(201), cur(201);
    std::vector<double> firstCurve[2];
    const double x0 = -49.0;
    for (int s = 0; s < 2; ++s) {
        gridVoltage_ = 0.0;
        cathodeVoltage_ = 2.0;
        plateVoltage_ = parameters_[6];
        auxNodeVoltage_ = 0.0;
        double start[4] = {gridVoltage_, cathodeVoltage_, plateVoltage_, auxNodeVoltage_};
        for (int32_t k = 0; k < group; ++k) {
            capVoltage1_ = s == 0 ? 0.0 : vmax;
            capVoltage2_ = step2 * k;
            gridVoltage_ = start[0];
            cathodeVoltage_ = start[1];
            plateVoltage_ = start[2];
            auxNodeVoltage_ = start[3];
            for (int i = 0; i < 201; ++i) {
                const double x = -49.0 + i;
                SolveReference(circuit, x - 0.5);
                y[i] = SolveReference(circuit, x);
                double ip, ig;
                PlateAndGridCurrents(&ip, &ig);
                cur[i] = g3 * cathodeVoltage_ - ip - ig;
                if (i == 0) {
                    start[0] = gridVoltage_;
                    start[1] = cathodeVoltage_;
                    start[2] = plateVoltage_;
                    start[3] = auxNodeVoltage_;
                }
            }
            if (k == 0)
                firstCurve[s] = y;
            curveTables_[s * group + k]->Build(&x0, y.data(), 1.0, 201);
            currentTables_[s * group + k]->Build(&x0, cur.data(), 1.0, 201);
        }
    }
    // the input shift between the two cathode states, measured where the
    // uncharged-coupling output crosses half the supply
    const double half = 0.5 * parameters_[6];
    stateShift_ = std::fabs(double(HalfSupplyCrossing(firstCurve[0], half) - HalfSupplyCrossing(firstCurve[1], half)));
    stateScale_ = 1.0 / vmax;
}

void CZVNTriodeSimulation::BuildBilinearGrid()
{
    stateGridOrigin_ = 0.0;
    stateGridStep_ = 10.0;
    state2GridOrigin_ = 200.0;
    state2GridStep_ = 5.0;
    const double opPlate = plateVoltage_;
    const int32_t supply = static_cast<int32_t>(parameters_[6]);
    curveGroupSize_ = std::clamp<int32_t>(supply / 10 + 2, 2, 4096);
    const int32_t rows = std::clamp<int32_t>((supply - 200) / 5 + 2, 2, 4096);
    const int32_t count = curveGroupSize_ * rows;
    gridTables_ = NewTableArray(count);
    outputTables_ = NewTableArray(count);
    curveTables_ = NewTableArray(count);
    gridTableCount_ = outputTableCount_ = curveTableCount_ = count;
    std::vector<double> vgk(201), vpk(201), y(201);
    const double x0 = -49.0;
    double start[4] = {0.0, 2.0, parameters_[6], 0.0};
    for (int32_t k2 = 0; k2 < rows; ++k2) {
        for (int32_t k1 = 0; k1 < curveGroupSize_; ++k1) {
            capVoltage1_ = stateGridStep_ * k1;
            capVoltage2_ = state2GridOrigin_ + state2GridStep_ * k2;
            gridVoltage_ = start[0];
            cathodeVoltage_ = start[1];
            plateVoltage_ = start[2];
            auxNodeVoltage_ = start[3];
            for (int i = 0; i < 201; ++i) {
                const double x = -49.0 + i;
                SolveReference(6, x - 0.5);
                y[i] = SolveReference(6, x);
                vgk[i] = gridVoltage_ - cathodeVoltage_;
                vpk[i] = plateVoltage_ - cathodeVoltage_;
                if (i == 0) {
                    start[0] = gridVoltage_;
                    start[1] = cathodeVoltage_;
                    start[2] = plateVoltage_;
                    start[3] = auxNodeVoltage_;
                }
            }
            const int32_t r = curveGroupSize_ * k2 + k1;
            gridTables_[r]->Build(&x0, vgk.data(), 1.0, 201);
            outputTables_[r]->Build(&x0, vpk.data(), 1.0, 201);
            curveTables_[r]->Build(&x0, y.data(), 1.0, 201);
        }
    }
    plateVoltage_ = opPlate;
    capVoltage2_ = opPlate;
    capVoltage1_ = parameters_[6] - opPlate;
}

// ---------------------------------------------------------- input filter

void CZVNTriodeSimulation::DesignInputFilter()
{
    const double rs = parameters_[0], rl = parameters_[2], rk = parameters_[3], rp = parameters_[4];
    const double ca = capacitanceGridCathode_, cb = capacitanceGridPlate_, cc = capacitancePlateCathode_;
    const double gm = transconductance_, gp = plateConductance_;
    const double p = ca * cb + ca * cc + cb * cc;
    const double t = rs * rk * rp + rs * rl * rp + rs * rl * rk + rl * rk * rp;
    const double mix = gm * ca + gp * ca + gp * cb;
    const double an[6] = {0, 0, 0, rl * rk * rp * p, rl * rk * rp * mix + rl * rp * ca, rl * rp * gm};
    const double ad[6] = {0,
                          0,
                          0,
                          t * p,
                          t * mix + ca * (rl * rp + rs * rl + rs * rp) + cb * (rl * rk + rs * rk + rs * rl) +
                              cc * (rs + rl) * (rk + rp),
                          (rs + rl) * (1.0 + gp * (rk + rp) + gm * rk)};
    double num[6], den[6];
    BilinearTransformPoly(num, den, an, ad, sampleRate_);
    double b0 = num[0], b1 = num[1], b2 = num[2], a1 = den[1], a2 = den[2];
    if (!(std::isfinite(b0) && std::isfinite(b1) && std::isfinite(b2) && std::isfinite(a1) && std::isfinite(a2)) ||
        b0 == 0.0) {
        // no usable circuit (values not set): pass the input through
        b0_ = 1.0;
        b1_ = b2_ = a1_ = a2_ = 0.0;
        return;
    }
    b1 /= b0;
    b2 /= b0;
    double peak = 1.0;
    for (int i = 0; i < 1000; ++i) {
        const double w = 2.0 * std::numbers::pi * (20.0 * i) / sampleRate_;
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
        const double h = std::fabs(b0) * std::abs(1.0 + b1 * z1 + b2 * z2) / std::abs(1.0 + a1 * z1 + a2 * z2);
        peak = std::max(peak, h);
    }
    b0_ = b0 / peak;
    b1_ = b1;
    b2_ = b2;
    a1_ = a1;
    a2_ = a2;
}

// ------------------------------------------------------------- rendering

void CZVNTriodeSimulation::ProcessBlock(double* in, double* out, int32_t n) noexcept
{
    if (!tablesReady_ || n < 1)
        return;
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
    double z1 = z1_, z2 = z2_;
    for (int32_t i = 0; i < n; ++i) {
        const double u = in[i] * b0;
        const double y = u + z1;
        z1 = u * b1 - y * a1 + z2;
        z2 = u * b2 - y * a2;
        in[i] = y;
        out[i] = y;
    }
    z1_ = z1;
    z2_ = z2;
    if (mode_ % 2 == 1) {
        RenderTables(in, out, n);
        return;
    }
    const int32_t circuit = mode_ / 2;
    if (circuit > 8)
        return;
    for (int32_t i = 0; i < n; ++i)
        out[i] = SolveReference(circuit, in[i]);
}

CZVNTriodeSimulation::SampleRunner CZVNTriodeSimulation::BeginSamples() noexcept
{
    using Kind = SampleRunner::Kind;
    SampleRunner r;
    r.stage_ = this;
    r.b0_ = b0_;
    r.b1_ = b1_;
    r.b2_ = b2_;
    r.a1_ = a1_;
    r.a2_ = a2_;
    r.z1_ = z1_;
    r.z2_ = z2_;
    r.cap1_ = capVoltage1_;
    r.cap2_ = capVoltage2_;
    r.inverseC1_ = 1.0 / c1fs_;
    r.inverseC2_ = 1.0 / c2fs_;
    r.load_ = components_[5];
    r.shift_ = stateShift_;
    r.scale_ = stateScale_;
    if (!tablesReady_) {
        r.kind_ = Kind::kUntouched;
        return r;
    }
    // The same choices as ProcessBlock, RenderTables and the renderers make;
    // forms without a per-sample twin stay unsupported.
    r.kind_ = Kind::kUnsupported;
    switch (mode_) {
    case triodemode::kCommonCathodeTable:
    case triodemode::kCathodePairTable:
        if (outputTableCount_ < 1 || !outputTables_[0]->HasCoefficients()) {
            r.kind_ = Kind::kFilterOnly;
        } else {
            r.single_ = outputTables_[0];
            r.kind_ = Kind::kSingleCurve;
        }
        break;
    case triodemode::kBypassedCathodeTable: {
        if (outputTableCount_ < 2 || currentTableCount_ < 2) {
            r.kind_ = Kind::kFilterOnly;
            break;
        }
        const SplineTable* const pairA[2] = {outputTables_[0], currentTables_[0]};
        const SplineTable* const pairB[2] = {outputTables_[1], currentTables_[1]};
        if (GridsShared(pairA[0],
                        [&] { return SplineTable::ShareOneGrid(pairA, 2) && SplineTable::ShareOneGrid(pairB, 2); })) {
            r.o0_ = outputTables_[0];
            r.o1_ = outputTables_[1];
            r.i0_ = currentTables_[0];
            r.i1_ = currentTables_[1];
            r.offset_ = removeOffset_ * restOutput_;
            r.kind_ = Kind::kBlend;
        }
        break;
    }
    case triodemode::kCoupledToNextStageTable:
    case triodemode::kCoupledToLoadTable:
        if (curveTableCount_ < 2) {
            r.kind_ = Kind::kFilterOnly;
        } else if (GridsShared(curveTables_[0],
                               [&] { return SplineTable::ShareOneGrid(curveTables_, curveTableCount_); })) {
            r.grid_ = curveTables_[0];
            r.curves_ = curveTables_;
            r.count_ = curveTableCount_;
            r.origin_ = stateGridOrigin_;
            r.inverseStep_ = 1.0 / stateGridStep_;
            r.unitStep_ = stateGridStep_ == 1.0;
            r.curveLoad_ = mode_ == triodemode::kCoupledToNextStageTable;
            r.loadCurve_ = inputTable_.get();
            r.kind_ = Kind::kStateGrid;
        }
        break;
    case triodemode::kBypassedCoupledToNextStageTable:
    case triodemode::kBypassedCoupledToLoadTable: {
        const int32_t g = curveGroupOffset_;
        if (g < 2 || curveTableCount_ < 2 * g || currentTableCount_ < 2 * g) {
            r.kind_ = Kind::kFilterOnly;
        } else if (GridsShared(curveTables_[0], [&] {
                       return SplineTable::ShareOneGrid(curveTables_, 2 * g) &&
                              SplineTable::ShareOneGrid(currentTables_, 2 * g) &&
                              curveTables_[0]->SameGrid(*currentTables_[0]);
                   })) {
            r.grid_ = curveTables_[0];
            r.curves_ = curveTables_;
            r.currents_ = currentTables_;
            r.count_ = g;
            r.origin_ = state2GridOrigin_;
            const double step = mode_ == triodemode::kBypassedCoupledToNextStageTable ? 1.0 : state2GridStep_;
            r.inverseStep_ = 1.0 / step;
            r.unitStep_ = step == 1.0;
            r.curveLoad_ = mode_ == triodemode::kBypassedCoupledToNextStageTable;
            r.loadCurve_ = inputTable_.get();
            r.kind_ = Kind::kTwoStateGrid;
        }
        break;
    }
    default:
        break;
    }
    return r;
}

void CZVNTriodeSimulation::SampleRunner::End() noexcept
{
    if (stage_ == nullptr || kind_ == Kind::kUnsupported || kind_ == Kind::kUntouched)
        return;
    stage_->z1_ = z1_;
    stage_->z2_ = z2_;
    stage_->capVoltage1_ = cap1_;
    stage_->capVoltage2_ = cap2_;
}

void CZVNTriodeSimulation::RenderTables(const double* in, double* out, int32_t n) noexcept
{
    switch (mode_) {
    case triodemode::kCommonCathodeTable:
    case triodemode::kCathodePairTable:
        if (outputTableCount_ >= 1)
            outputTables_[0]->EvaluateBlock(in, out, n);
        break;
    case triodemode::kBypassedCathodeTable:
    case triodemode::kBypassedCathodePairTable:
        RenderBlend(in, out, n);
        break;
    case triodemode::kCoupledToNextStageTable:
    case triodemode::kCoupledToLoadTable:
        RenderStateGrid(in, out, n);
        break;
    case triodemode::kBypassedCoupledToNextStageTable:
    case triodemode::kBypassedCoupledToLoadTable:
        RenderTwoStateGrid(in, out, n);
        break;
    case triodemode::kPlateFilterCoupledToNextStageTable:
        RenderBilinearGrid(in, out, n);
        break;
    default:
        break;
    }
}

void CZVNTriodeSimulation::RenderBlend(const double* in, double* out, int32_t n) noexcept
{
    if (outputTableCount_ < 2 || currentTableCount_ < 2 ||
        (mode_ == triodemode::kBypassedCathodePairTable && curveTableCount_ < 1))
        return;
    const SplineTable &o0 = *outputTables_[0], &o1 = *outputTables_[1];
    const SplineTable &i0 = *currentTables_[0], &i1 = *currentTables_[1];
    const SplineTable* state = mode_ == triodemode::kBypassedCathodePairTable ? curveTables_[0] : nullptr;
    const double d = stateShift_, offset = removeOffset_ * restOutput_;
    const double inverseC1 = 1.0 / c1fs_, scale = stateScale_;
    double cap = capVoltage1_;
    auto render = [&](auto reads) {
        using Reads = decltype(reads);
        for (int32_t i = 0; i < n; ++i) {
            const double x = in[i];
            const double s = cap * scale;
            const double xa = x - s * d, xb = x + (1.0 - s) * d;
            const typename Reads::Place pa = Reads::At(&o0, xa), pb = Reads::At(&o1, xb);
            out[i] = (1.0 - s) * Reads::Read(o0, pa) + s * Reads::Read(o1, pb) - offset;
            double current = (1.0 - s) * Reads::Read(i0, pa) + s * Reads::Read(i1, pb);
            if (state != nullptr)
                current -= state->Evaluate(cap);
            cap -= current * inverseC1;
        }
    };
    const SplineTable* const pairA[2] = {&o0, &i0};
    const SplineTable* const pairB[2] = {&o1, &i1};
    // Output and current curves of one cathode state sharing their grid:
    // each shifted input is placed once for both.
    if (state == nullptr && SplineTable::ShareOneGrid(pairA, 2) && SplineTable::ShareOneGrid(pairB, 2))
        render(PlacedOnce{});
    else
        render(PlacedPerCurve{});
    capVoltage1_ = cap;
}

void CZVNTriodeSimulation::RenderStateGrid(const double* in, double* out, int32_t n) noexcept
{
    if (curveTableCount_ < 2)
        return;
    const double inverseC1 = 1.0 / c1fs_, load = components_[5];
    const double origin = stateGridOrigin_, step = stateGridStep_, inverseStep = 1.0 / step;
    const int32_t count = curveTableCount_;
    const SplineTable* const* curves = curveTables_;
    const SplineTable* grid = curves[0];
    const SplineTable* loadCurve = inputTable_.get();
    double cap = capVoltage1_;
    auto render = [&](auto reads) {
        using Reads = decltype(reads);
        Specialise(step == 1.0, [&](auto unitStep) {
            Specialise(mode_ == triodemode::kCoupledToNextStageTable, [&](auto curveLoad) {
                for (int32_t i = 0; i < n; ++i) {
                    int32_t k;
                    double f;
                    GridPositionOf<unitStep>(cap, origin, inverseStep, count, &k, &f);
                    const typename Reads::Place p = Reads::At(grid, in[i]);
                    const double y = (1.0 - f) * Reads::Read(*curves[k], p) + f * Reads::Read(*curves[k + 1], p);
                    out[i] = y;
                    cap += (curveLoad ? loadCurve->Evaluate(y) : load * y) * inverseC1;
                }
            });
        });
    };
    // Every curve of the family placing the input alike: place it once.
    if (SplineTable::ShareOneGrid(curves, count))
        render(PlacedOnce{});
    else
        render(PlacedPerCurve{});
    capVoltage1_ = cap;
}

void CZVNTriodeSimulation::RenderTwoStateGrid(const double* in, double* out, int32_t n) noexcept
{
    const int32_t g = curveGroupOffset_;
    if (g < 2 || curveTableCount_ < 2 * g || currentTableCount_ < 2 * g)
        return;
    const double inverseC1 = 1.0 / c1fs_, inverseC2 = 1.0 / c2fs_, load = components_[5], d = stateShift_;
    const double step2 = mode_ == triodemode::kBypassedCoupledToNextStageTable ? 1.0 : state2GridStep_;
    const double inverseStep2 = 1.0 / step2;
    const double origin2 = state2GridOrigin_, scale = stateScale_;
    const SplineTable* const* curves = curveTables_;
    const SplineTable* const* currents = currentTables_;
    const SplineTable* grid = curves[0];
    const SplineTable* loadCurve = inputTable_.get();
    double cap1 = capVoltage1_, cap2 = capVoltage2_;
    auto render = [&](auto reads) {
        using Reads = decltype(reads);
        Specialise(step2 == 1.0, [&](auto unitStep) {
            Specialise(mode_ == triodemode::kBypassedCoupledToNextStageTable, [&](auto curveLoad) {
                for (int32_t i = 0; i < n; ++i) {
                    int32_t k;
                    double f;
                    GridPositionOf<unitStep>(cap2, origin2, inverseStep2, g, &k, &f);
                    const double s = cap1 * scale;
                    const double x = in[i];
                    const double xa = x - s * d, xb = x + (1.0 - s) * d;
                    const typename Reads::Place pa = Reads::At(grid, xa), pb = Reads::At(grid, xb);
                    // One read at a time: on this stage's own chain the
                    // runner's paired reads (the same arithmetic) add latency.
                    auto blend = [&](const SplineTable* const* t) {
                        const double p = (1.0 - f) * Reads::Read(*t[k], pa) + f * Reads::Read(*t[k + 1], pa);
                        const double q =
                            (1.0 - f) * Reads::Read(*t[g + k], pb) + f * Reads::Read(*t[g + k + 1], pb);
                        return (1.0 - s) * p + s * q;
                    };
                    const double y = blend(curves);
                    const double current = blend(currents);
                    out[i] = y;
                    cap1 -= current * inverseC1;
                    cap2 += (curveLoad ? loadCurve->Evaluate(y) : load * y) * inverseC2;
                }
            });
        });
    };
    // Both families sharing one grid: each shifted input is placed once for
    // the eight curves it reads.
    if (SplineTable::ShareOneGrid(curves, 2 * g) && SplineTable::ShareOneGrid(currents, 2 * g) &&
        curves[0]->SameGrid(*currents[0]))
        render(PlacedOnce{});
    else
        render(PlacedPerCurve{});
    capVoltage1_ = cap1;
    capVoltage2_ = cap2;
}

void CZVNTriodeSimulation::RenderBilinearGrid(const double* in, double* out, int32_t n) noexcept
{
    const int32_t size = curveGroupSize_;
    if (size < 2 || curveTableCount_ < 2 * size || gridTableCount_ < curveTableCount_ ||
        outputTableCount_ < curveTableCount_)
        return;
    const int32_t rows = curveTableCount_ / size;
    const double inverseC1 = 1.0 / c1fs_, inverseC2 = 1.0 / c2fs_, g4 = components_[4];
    double cap1 = capVoltage1_, cap2 = capVoltage2_;
    for (int32_t i = 0; i < n; ++i) {
        int32_t k1, k2;
        double f1, f2;
        GridPosition(cap1, stateGridOrigin_, stateGridStep_, size, &k1, &f1);
        GridPosition(cap2, state2GridOrigin_, state2GridStep_, rows, &k2, &f2);
        const int32_t r = size * k2 + k1, r2 = size * (k2 + 1) + k1;
        const double x = in[i];
        auto blend = [&](SplineTable* const* t) {
            return (1.0 - f2) * ((1.0 - f1) * t[r]->Evaluate(x) + f1 * t[r + 1]->Evaluate(x)) +
                   f2 * ((1.0 - f1) * t[r2]->Evaluate(x) + f1 * t[r2 + 1]->Evaluate(x));
        };
        const double vgk = blend(gridTables_);
        const double vpk = blend(outputTables_);
        const double y = blend(curveTables_);
        out[i] = y;
        const double ip = TriodePlateCurrent(vpk, vgk);
        const double load = inputTable_->Evaluate(y);
        cap2 += load * inverseC2;
        cap1 -= (cap1 * g4 - ip - load) * inverseC1;
    }
    capVoltage1_ = cap1;
    capVoltage2_ = cap2;
}

// ------------------------------------------------------------ data files

bool CZVNTriodeSimulation::InitFromDataFile(double rate, const DatFileEntry& entry)
{
    return LoadOrBuild(entry.GetPath(), entry.GetConstants().data(), entry.GetCount(), rate);
}

bool CZVNTriodeSimulation::LoadOrBuild(const std::string& path, const double* values, int32_t count, double rate)
{
    dataFilePath_ = path;
    if (LoadData(path)) {
        sampleRate_ = rate;
        SetParameters(values, count, false);
        capVoltage1Rest_ = capVoltage1_;
        capVoltage2Rest_ = capVoltage2_;
        return false;
    }
    sampleRate_ = kTableRate;
    SetParameters(values, count, true);
    tablesReady_ = true;
    gridVerdict_ = -1;
    tablesSaved_ = false; // no file holds the built tables yet
    sampleRate_ = rate;
    SetParameters(values, count, false);
    capVoltage1Rest_ = capVoltage1_;
    capVoltage2Rest_ = capVoltage2_;
    return true;
}

bool CZVNTriodeSimulation::AreTablesInMemory() const noexcept
{
    auto all = [](SplineTable* const* t, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            if (t[i] == nullptr || !t[i]->HasCoefficients())
                return false;
        return true;
    };
    return all(gridTables_, gridTableCount_) && all(currentTables_, currentTableCount_) &&
           all(outputTables_, outputTableCount_) && all(curveTables_, curveTableCount_);
}

bool CZVNTriodeSimulation::SaveData(const std::string& path)
{
    const std::string& target = path.empty() ? dataFilePath_ : path;
    if (!tablesReady_ || !AreTablesInMemory() || target.empty())
        return false;
    TubeDataFile file(target, TubeDataFile::Mode::kWrite);
    if (!file.IsOpen())
        return false;
    double header[kHeaderDoubles] = {double(gridTableCount_),  double(currentTableCount_), double(outputTableCount_),
                                     double(curveTableCount_), double(curveGroupSize_),    double(curveGroupOffset_)};
    const std::array<double*, kHeaderDoubles> slots = HeaderValueSlots();
    for (int32_t i = 0; i < kHeaderDoubles; ++i)
        if (slots[i] != nullptr)
            header[i] = *slots[i];
    file.WriteDoubles(header, kHeaderDoubles);
    file.WriteTables(gridTables_, gridTableCount_);
    file.WriteTables(currentTables_, currentTableCount_);
    file.WriteTables(outputTables_, outputTableCount_);
    file.WriteTables(curveTables_, curveTableCount_);
    if (!file.Finish()) {
        // a partial file would only be rejected on the next load
        std::remove(target.c_str());
        return false;
    }
    if (target == dataFilePath_)
        tablesSaved_ = true;
    return true;
}

std::array<double*, CZVNTriodeSimulation::kHeaderDoubles> CZVNTriodeSimulation::HeaderValueSlots() noexcept
{
    return {nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            &stateScale_,
            &stateShift_,
            nullptr,
            &capVoltage1_,
            &capVoltage2_,
            &gridVoltage_,
            &cathodeVoltage_,
            &plateVoltage_,
            &gridCathodeVoltage_,
            &plateCathodeVoltage_,
            &auxNodeVoltage_,
            &removeOffset_,
            &restCathodeVoltage_,
            &restOutput_,
            &state2GridOrigin_,
            &stateGridOrigin_,
            &stateGridStep_,
            &state2GridStep_,
            &smallSignalGain_,
            &restCathodeVoltage2_,
            &outputOffset_,
            &transconductance_,
            &plateConductance_,
            &capacitanceGridCathode_,
            &capacitanceGridPlate_,
            &capacitancePlateCathode_};
}

bool CZVNTriodeSimulation::TablesFitMode() const noexcept
{
    auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    switch (mode_) {
    case triodemode::kCommonCathodeTable:
    case triodemode::kCathodePairTable:
        return outputTableCount_ >= 1;
    case triodemode::kBypassedCathodeTable:
        return outputTableCount_ >= 2 && currentTableCount_ >= 2;
    case triodemode::kBypassedCathodePairTable:
        return outputTableCount_ >= 2 && currentTableCount_ >= 2 && curveTableCount_ >= 1;
    case triodemode::kCoupledToNextStageTable:
    case triodemode::kCoupledToLoadTable:
        return curveTableCount_ >= 2 && positive(stateGridStep_);
    case triodemode::kBypassedCoupledToNextStageTable:
    case triodemode::kBypassedCoupledToLoadTable:
        return curveGroupOffset_ >= 2 && curveTableCount_ >= 2 * curveGroupOffset_ &&
               currentTableCount_ >= 2 * curveGroupOffset_ && positive(state2GridStep_);
    case triodemode::kPlateFilterCoupledToNextStageTable:
        return curveGroupSize_ >= 2 && curveTableCount_ >= 2 * curveGroupSize_ && gridTableCount_ >= curveTableCount_ &&
               outputTableCount_ >= curveTableCount_ && positive(stateGridStep_) && positive(state2GridStep_);
    default:
        return true;
    }
}

bool CZVNTriodeSimulation::LoadData(const std::string& path)
{
    const std::string& source = path.empty() ? dataFilePath_ : path;
    TubeDataFile file(source, TubeDataFile::Mode::kRead);
    if (!file.IsOpen())
        return false;
    if (tablesReady_)
        return true;
    double h[kHeaderDoubles];
    if (!file.ReadDoubles(h, kHeaderDoubles))
        return false;
    int32_t counts[6];
    for (int i = 0; i < 6; ++i)
        if (!TubeDataFile::WholeNumber(h[i], 0, kMaxTableCount, counts[i]))
            return false;

    // Read into scratch arrays so that a bad file changes nothing here.
    SplineTableArray arrays[4];
    const int32_t arrayCounts[4] = {counts[0], counts[1], counts[2], counts[3]};
    for (int a = 0; a < 4; ++a)
        if (!file.ReadTableHeaders(arrayCounts[a], arrays[a]))
            return false;
    const auto keep = std::make_tuple(gridTableCount_, currentTableCount_, outputTableCount_, curveTableCount_,
                                      curveGroupSize_, curveGroupOffset_, stateGridStep_, state2GridStep_);
    gridTableCount_ = counts[0];
    currentTableCount_ = counts[1];
    outputTableCount_ = counts[2];
    curveTableCount_ = counts[3];
    curveGroupSize_ = counts[4];
    curveGroupOffset_ = counts[5];
    stateGridStep_ = h[kStateGridStepSlot];
    state2GridStep_ = h[kState2GridStepSlot];
    // Every curve of a stage is built over a span of voltages around its rest
    // point, so abscissa 0 lies inside each table; a table placed elsewhere
    // was not written by a stage. The last record ends the file.
    bool placed = true;
    for (int a = 0; a < 4; ++a)
        for (int32_t i = 0; i < arrayCounts[a]; ++i) {
            const SplineTable* t = arrays[a][i];
            placed = placed && t->GetFirst() <= t->GetOrigin() && t->GetOrigin() <= t->GetLast() + 1;
        }
    const bool fits = TablesFitMode() && placed && file.AtEnd();
    std::tie(gridTableCount_, currentTableCount_, outputTableCount_, curveTableCount_, curveGroupSize_,
             curveGroupOffset_, stateGridStep_, state2GridStep_) = keep;
    if (!fits)
        return false;

    DeleteAllTables();
    gridTables_ = std::move(arrays[0]);
    currentTables_ = std::move(arrays[1]);
    outputTables_ = std::move(arrays[2]);
    curveTables_ = std::move(arrays[3]);
    gridTableCount_ = counts[0];
    currentTableCount_ = counts[1];
    outputTableCount_ = counts[2];
    curveTableCount_ = counts[3];
    curveGroupSize_ = counts[4];
    curveGroupOffset_ = counts[5];
    const std::array<double*, kHeaderDoubles> slots = HeaderValueSlots();
    for (int32_t i = 0; i < kHeaderDoubles; ++i)
        if (slots[i] != nullptr)
            *slots[i] = h[i];
    tablesReady_ = true;
    gridVerdict_ = -1;
    tablesSaved_ = source == dataFilePath_;
    return true;
}

bool CZVNTriodeSimulation::SetTablesLoaded(bool load)
{
    if (!prototype_)
        return false;
    const SplineTableArray* const arrays[4] = {&gridTables_, &currentTables_, &outputTables_, &curveTables_};
    auto releaseAll = [&arrays] {
        for (const SplineTableArray* a : arrays)
            for (int32_t i = 0; i < a->Size(); ++i)
                (*a)[i]->FreeCoefficients();
    };
    if (!load) {
        if (!tablesSaved_)
            return AreTablesInMemory() ? false : true;
        releaseAll();
        return true;
    }
    if (AreTablesInMemory())
        return true;
    TubeDataFile file(dataFilePath_, TubeDataFile::Mode::kRead);
    if (!file.Seek(kHeaderDoubles * 8))
        return false;
    for (const SplineTableArray* a : arrays) {
        if (!file.ReloadCoefficients(*a)) {
            releaseAll();
            return false;
        }
    }
    return true;
}
