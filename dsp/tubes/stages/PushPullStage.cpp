/*
 * Builds, stores and runs the push-pull output stage. A prototype either reads its tables and
 * states from a data file or solves the circuit itself: Newton iterations with Cramer's rule for
 * the three-unknown grid network, and with an SVD step for the five-unknown output network. It
 * then samples those solutions into spline tables, which its clones share. Per sample,
 * `ProcessSample` only looks up tables, steps two coupling integrators and a supply integrator,
 * and blends two supply levels. `solverState_` holds two blocks of eleven values: the current
 * solve, and the stored operating point that sweeps start from.
 */
#include "PushPullStage.h"

#include "DatFileEntry.h"
#include "SplineTable.h"
#include "SvdNewtonStep.h"
#include "TubeDataFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Forward-difference step for every Jacobian column in both solvers.
constexpr double kDiffStep = 1e-9;
// Neither solver tests for convergence, so each solve runs this many steps unless it stops early
// on its own exit condition.
constexpr int kIterations = 20;
constexpr int kHeaderDoubles = 27;
// Most tables of one kind a file may hold.
constexpr int32_t kMaxTables = 4096;

// The data file's header, in file order; then come the three arrays of
// `tableCount` plate 1, plate 2 and supply tables, the grid-voltage table
// and the tube-grid table.
struct FileHeader {
    double gridCapState;
    double couplingState1, couplingState2;
    double supplyVoltage;
    double tableCount; // a whole number
    // Both blocks of eleven solver values: the current solve and the operating point.
    double solverState[22];
};
// Keeps the struct at exactly 27 doubles with no padding: 1 + 2 + 1 + 1 + 22.
static_assert(sizeof(FileHeader) == kHeaderDoubles * sizeof(double));

} // namespace

// Only the output-network slots of the current block get guesses; the operating-point block stays
// zero until `SolveOutputDC` fills it.
PushPullStage::PushPullStage(double sampleRate)
    : sampleRate_(sampleRate), jacobian_(5, 5, 0.0), residual_(5, 1, 0.0), step_(5, 1, 0.0)
{
    solverState_[kVp1] = 250.0;
    solverState_[kVp2] = 250.0;
    solverState_[kVs1] = 500.0;
    solverState_[kVs2] = 500.0;
    solverState_[kVn] = 500.0;
}

// `prototype_` is taken through a const_cast so that `RestoreStates` and `CommitStatesToPrototype`
// can later read and write the prototype. The Jacobian arrays are left empty here, and
// `SolveOutputNetwork` sizes them if it ever runs.
PushPullStage::PushPullStage(const PushPullStage& prototype)
    : dataFilePath_(prototype.dataFilePath_), tablesReady_(prototype.tablesReady_),
      prototype_(const_cast<PushPullStage*>(&prototype)), sampleRate_(prototype.sampleRate_),
      couplingCapacitance_(prototype.couplingCapacitance_), supplyCapacitance_(prototype.supplyCapacitance_),
      gridCapState_(prototype.gridCapState_), couplingState1_(prototype.couplingState1_),
      couplingState2_(prototype.couplingState2_), supplyVoltage_(prototype.supplyVoltage_),
      supplyNominal_(prototype.supplyNominal_), biasVoltage_(prototype.biasVoltage_),
      plateTables1_(prototype.plateTables1_), plateTables2_(prototype.plateTables2_),
      supplyTables_(prototype.supplyTables_), tableCount_(prototype.tableCount_), tubeType_(prototype.tubeType_),
      gridVoltageTable_(prototype.gridVoltageTable_), tubeGridTable_(prototype.tubeGridTable_), k1_(prototype.k1_),
      k2_(prototype.k2_)
{
    std::copy(prototype.g_, prototype.g_ + 6, g_);
    std::copy(prototype.solverState_, prototype.solverState_ + 22, solverState_);
    // The pentode constants and `tubeFactor_` are not in the init list; this re-derives them from
    // the copied type.
    SetTubeType(tubeType_);
}

PushPullStage::~PushPullStage() = default;

// The constants pointer stays valid for the whole call because `entry` is a by-value parameter.
bool PushPullStage::InitFromDataFile(int tubeType, double sampleRate, DatFileEntry entry)
{
    return LoadOrBuild(entry.GetConstants().data(), tubeType, sampleRate, entry.GetPath());
}

// The tube type is set before any build, because the solves read the pentode constants. If the
// tables are loaded, only the constants are derived at `sampleRate`. Otherwise the circuit is
// solved and tabled at 96000 Hz, then the rate is switched, so `k1_` and `k2_` match `sampleRate`
// while the tables stay the 96 kHz ones. `ReadDataFile` also reports success for a stage whose
// tables are already ready, as long as the file opens.
bool PushPullStage::LoadOrBuild(const double* constants, int tubeType, double sampleRate, std::string fileName)
{
    dataFilePath_ = fileName;
    const bool loaded = ReadDataFile(fileName);
    SetTubeType(tubeType);
    if (loaded) {
        SetSampleRate(sampleRate);
        BuildTables(constants, false);
        return false;
    }
    SetSampleRate(96000.0);
    BuildTables(constants, true);
    tablesReady_ = true;
    SetSampleRate(sampleRate);
    BuildTables(constants, false);
    return true;
}

void PushPullStage::SetSampleRate(double rate) noexcept
{
    sampleRate_ = rate;
    k1_ = 1.0 / (couplingCapacitance_ * rate);
    k2_ = 1.0 / (supplyCapacitance_ * rate);
}

// Types 1 and 3 repeat types 0 and 2 with factor 2. That factor doubles the tube currents in the
// residuals and in the coupling update.
void PushPullStage::SetTubeType(int tubeType) noexcept
{
    struct Constants {
        double mu, ex, kg1, kg2, kp, kvb, factor;
    };
    static constexpr Constants kTypes[5] = {
        {8.7, 1.35, 1460.0, 4500.0, 48.0, 12.0, 1.0},   {8.7, 1.35, 1460.0, 4500.0, 48.0, 12.0, 2.0},
        {11.0, 1.35, 650.0, 4200.0, 60.0, 24.0, 1.0},   {11.0, 1.35, 650.0, 4200.0, 60.0, 24.0, 2.0},
        {9.89, 1.35, 2214.1, 4500.0, 42.29, 11.3, 1.0},
    };
    if (tubeType < 0 || tubeType > 4)
        return;
    tubeType_ = tubeType;
    const Constants& c = kTypes[tubeType];
    mu_ = c.mu;
    ex_ = c.ex;
    kg1_ = c.kg1;
    kg2_ = c.kg2;
    kp_ = c.kp;
    kvb_ = c.kvb;
    tubeFactor_ = c.factor;
}

// `e` is clamped at 709 so that exp stays below the double-precision overflow. Deep in cutoff,
// log1p(exp(e)) underflows to 0, and a zero, negative or NaN `e1` gives zero current.
// `atan(ep/kvb)` shapes the knee at low plate voltage.
double PushPullStage::PentodePlateCurrent(double ep, double eg1, double eg2) const noexcept
{
    double e = kp_ * (1.0 / mu_ + eg1 / eg2);
    if (e > 709.0)
        e = 709.0;
    const double e1 = (eg2 / kp_) * std::log1p(std::exp(e));
    if (!(e1 > 0.0))
        return 0.0;
    return 2.0 * std::pow(e1, ex_) / kg1_ * std::atan(ep / kvb_);
}

// `base` is floored at 1e-56, so the log stays finite below cutoff. Example with the type-0
// constants, eg1 = −20 and eg2 = 400: base = 25.98, 25.98^1.35 ≈ 81.2, and the current is
// 2·81.2/4500 ≈ 0.036.
double PushPullStage::ScreenCurrent(double eg1, double eg2) const noexcept
{
    const double base = std::max(1e-56, eg1 + eg2 / mu_);
    return 2.0 * std::exp(ex_ * std::log(base)) / kg2_;
}

// Grid current is zero until the grid passes 0.2 V, then rises as 1e-7·d^1.5. At c = 4.2, d = 4
// and the current is 8e-7.
double PushPullStage::GridCurrent(double c) const noexcept
{
    if (c >= 0.200001) {
        const double d = c - 0.2;
        return 1e-7 * d * std::sqrt(d);
    }
    return 0.0;
}

// The three residuals are the capacitor's backward-Euler equation (with `gridCapState_` as the
// previous charge), the current balance at node b, and the current through g2 equal to the grid
// current. A state within 0.001 of (0, 0, −1) is taken as a mark: the method returns −1 and solves
// nothing. The state carries over as the next solve's starting guess.
double PushPullStage::Solve(double x)
{
    double& a = solverState_[kA];
    double& b = solverState_[kB];
    double& c = solverState_[kC];
    if (std::fabs(a) < 0.001 && std::fabs(b) < 0.001 && std::fabs(c + 1.0) < 0.001)
        return -1.0;
    const double g0 = g_[0], g1 = g_[1], g2 = g_[2];
    const double cfs = couplingCapacitance_ * sampleRate_;
    auto residuals = [&](double va, double vb, double vc, double* f) {
        f[0] = gridCapState_ - (va - vb) + (x - va) * g0 / cfs;
        f[1] = (x - va) * g0 - (vb - biasVoltage_) * g1 - tubeFactor_ * (vb - vc) * g2;
        f[2] = (vb - vc) * g2 - GridCurrent(vc);
    };
    // The return value is c before the last applied step. `BuildTables` ignores it and reads
    // `solverState_` instead.
    double before = c;
    for (int it = 0; it < kIterations; ++it) {
        double f[3], fa[3], fb[3], fc[3];
        residuals(a, b, c, f);
        residuals(a + kDiffStep, b, c, fa);
        residuals(a, b + kDiffStep, c, fb);
        residuals(a, b, c + kDiffStep, fc);
        double j[3][3];
        for (int r = 0; r < 3; ++r) {
            j[r][0] = (fa[r] - f[r]) / kDiffStep;
            j[r][1] = (fb[r] - f[r]) / kDiffStep;
            j[r][2] = (fc[r] - f[r]) / kDiffStep;
        }
        // 1e-56 keeps an exactly singular Jacobian from dividing by zero. Its steps then come out
        // huge, but finite.
        const double det = j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) -
                           j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
                           j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]) + 1e-56;
        // Cramer's rule: replace one column by f at a time.
        const double da = (f[0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) -
                           j[0][1] * (f[1] * j[2][2] - j[1][2] * f[2]) + j[0][2] * (f[1] * j[2][1] - j[1][1] * f[2])) /
                          det;
        const double db =
            (j[0][0] * (f[1] * j[2][2] - j[1][2] * f[2]) - f[0] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
             j[0][2] * (j[1][0] * f[2] - f[1] * j[2][0])) /
            det;
        const double dc = (j[0][0] * (j[1][1] * f[2] - f[1] * j[2][1]) - j[0][1] * (j[1][0] * f[2] - f[1] * j[2][0]) +
                           f[0] * (j[1][0] * j[2][1] - j[1][1] * j[2][0])) /
                          det;
        before = c;
        // A non-finite step ends the loop with the last finite state kept.
        if (!(std::isfinite(da) && std::isfinite(db) && std::isfinite(dc)))
            break;
        a -= da;
        b -= db;
        c -= dc;
    }
    return before;
}

// There are five unknowns: both plates, both screens and the supply node vn. With the capacitor,
// f[2] is backward Euler: vn = supplyVoltage_ + net/(C·fs). Without it, the net current into the
// node must vanish, which gives the DC point.
void PushPullStage::OutputResiduals(const double* v, double grid1, double grid2, bool withCapacitor,
                                    double* f) const noexcept
{
    const double vp1 = v[0], vp2 = v[1], vs1 = v[2], vs2 = v[3], vn = v[4];
    const double ip1 = PentodePlateCurrent(vp1, grid1, vs1);
    const double ip2 = PentodePlateCurrent(vp2, grid2, vs2);
    const double is1 = ScreenCurrent(grid1, vs1);
    const double is2 = ScreenCurrent(grid2, vs2);
    const double g3 = g_[3], g4 = g_[4], g5 = g_[5];
    f[0] = g3 * (vn - vp1) - tubeFactor_ * ip1;
    f[1] = g3 * (vn - vp2) - tubeFactor_ * ip2;
    const double net = (supplyNominal_ - vn) * g5 - tubeFactor_ * (ip1 + ip2 + is1 + is2);
    f[2] = withCapacitor ? net / (supplyCapacitance_ * sampleRate_) + (supplyVoltage_ - vn) : net;
    f[3] = g4 * (vn - vs1) - is1;
    f[4] = g4 * (vn - vs2) - is2;
}

// The same (…, −1) mark as in `Solve` skips the solve entirely.
void PushPullStage::SolveOutputNetwork(double grid1, double grid2, bool withCapacitor)
{
    double* v = solverState_ + kVp1;
    if (std::fabs(v[0]) < 0.001 && std::fabs(v[1]) < 0.001 && std::fabs(v[2]) < 0.001 && std::fabs(v[3]) < 0.001 &&
        std::fabs(v[4] + 1.0) < 0.001)
        return;
    // Clones start with empty arrays, so they are sized on first use here.
    if (jacobian_.dim1() != 5) {
        jacobian_ = TNT::Array2D<double>(5, 5, 0.0);
        residual_ = TNT::Array2D<double>(5, 1, 0.0);
        step_ = TNT::Array2D<double>(5, 1, 0.0);
    }
    for (int it = 0; it < kIterations; ++it) {
        double f[5];
        OutputResiduals(v, grid1, grid2, withCapacitor, f);
        for (int col = 0; col < 5; ++col) {
            double shifted[5];
            std::copy(v, v + 5, shifted);
            shifted[col] += kDiffStep;
            double fs[5];
            OutputResiduals(shifted, grid1, grid2, withCapacitor, fs);
            for (int r = 0; r < 5; ++r)
                jacobian_[r][col] = (fs[r] - f[r]) / kDiffStep;
        }
        for (int r = 0; r < 5; ++r)
            residual_[r][0] = f[r];
        // When `SvdNewtonStep::Compute` reports failure, the loop stops and the last state is
        // kept.
        if (!SvdNewtonStep::Compute(jacobian_, residual_, step_))
            break;
        bool moved = false;
        for (int r = 0; r < 5; ++r) {
            const double next = v[r] - step_[r][0];
            moved = moved || next != v[r];
            v[r] = next;
        }
        // A step that moved nothing would repeat itself exactly.
        if (!moved)
            break;
    }
}

void PushPullStage::SolveOutput(double grid1, double grid2)
{
    SolveOutputNetwork(grid1, grid2, true);
}

void PushPullStage::SolveOutputDC(double grid1, double grid2)
{
    SolveOutputNetwork(grid1, grid2, false);
    // Copies only the five output-network values (slots 6..10) into the operating-point block
    // (17..21).
    std::copy(solverState_ + kVp1, solverState_ + kBlock, solverState_ + kBlock + kVp1);
}

// Constants 0..5 are resistances, and `g_` holds their reciprocals. Without `rebuild`, only the
// constants and the integrator gains change.
void PushPullStage::BuildTables(const double* constants, bool rebuild)
{
    for (int i = 0; i < 6; ++i)
        g_[i] = 1.0 / constants[i];
    supplyNominal_ = constants[6];
    biasVoltage_ = constants[7];
    couplingCapacitance_ = constants[8];
    supplyCapacitance_ = constants[9];
    k1_ = 1.0 / (couplingCapacitance_ * sampleRate_);
    k2_ = 1.0 / (supplyCapacitance_ * sampleRate_);
    if (!rebuild)
        return;

    DeleteOwnedTables();
    constexpr int kPoints = 301;
    // Stores the rest point with both grids at bias. Each sweep then walks outward from it, so
    // every solve starts from its neighbour's solution.
    SolveOutputDC(biasVoltage_, biasVoltage_);
    // Level 0 is tabled at the nominal supply and level 1 at 200 V below it.
    tableCount_ = 2;
    plateTables1_ = SplineTableArray(2);
    plateTables2_ = SplineTableArray(2);
    supplyTables_ = SplineTableArray(2);

    auto restoreOutput = [this] {
        std::copy(solverState_ + kBlock + kVp1, solverState_ + 2 * kBlock, solverState_ + kVp1);
    };
    std::vector<double> vp1(kPoints), vp2(kPoints), net(kPoints), reversed(kPoints);
    const double firstGrid = biasVoltage_ - 150.0;
    for (int level = 0; level < 2; ++level) {
        const double supply = supplyNominal_ - 200.0 * level;
        for (int direction = 0; direction < 2; ++direction) {
            restoreOutput();
            // Direction 0 fills indices 150..300 and direction 1 fills 150..0, so index 150 is
            // written by both. Each table assumes the other grid mirrors this one about the bias:
            // xPoint = −30 puts grid 1 at bias − 30 and grid 2 at bias + 30, in index 120.
            for (int k = 0; k <= 150; ++k) {
                const double xPoint = direction == 0 ? k : -k;
                // The supply is reset before each solve so that the capacitor equation holds vn
                // near this level, rather than letting it drift along the sweep. The solve offset
                // by half a volt serves as a stepping start for the solve at the point itself.
                supplyVoltage_ = supply;
                SolveOutput(biasVoltage_ + (xPoint - 0.5), biasVoltage_ - (xPoint - 0.5));
                supplyVoltage_ = supply;
                const double grid1 = biasVoltage_ + xPoint;
                const double grid2 = biasVoltage_ - xPoint;
                SolveOutput(grid1, grid2);
                const double* v = solverState_ + kVp1;
                const double ip1 = PentodePlateCurrent(v[0], grid1, v[2]);
                const double ip2 = PentodePlateCurrent(v[1], grid2, v[3]);
                const double is1 = ScreenCurrent(grid1, v[2]);
                const double is2 = ScreenCurrent(grid2, v[3]);
                const int index = static_cast<int>(xPoint) + 150;
                vp1[index] = v[0];
                vp2[index] = v[1];
                // Uses the level's supply instead of the solved vn: the current that would flow
                // into the node if it sat at that level.
                net[index] = (supplyNominal_ - supply) * g_[5] - tubeFactor_ * (ip1 + is1 + ip2 + is2);
            }
        }
        restoreOutput();
        // `vp2[i]` belongs to grid 2 = bias − (i − 150). Reversing it puts entry i at grid 2 =
        // firstGrid + i, so the plate 2 table reads grid 2 on the same ascending grid as table 1.
        for (int i = 0; i < kPoints; ++i)
            reversed[i] = vp2[kPoints - 1 - i];
        plateTables1_[level]->Build(&firstGrid, vp1.data(), 1.0, kPoints);
        plateTables2_[level]->Build(&firstGrid, reversed.data(), 1.0, kPoints);
        supplyTables_[level]->Build(&firstGrid, net.data(), 1.0, kPoints);
    }
    restoreOutput();
    // The supply node restarts from the operating point's vn.
    supplyVoltage_ = solverState_[kBlock + kVn];

    constexpr int kGridPoints = 501;
    std::vector<double> bValues(kGridPoints), cValues(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i) {
        // The capacitor charge is zeroed for each point, so the tables hold the network's
        // instantaneous response. Inputs run from −250 to +250 in 1 V steps.
        gridCapState_ = 0.0;
        Solve(-250.0 + i);
        bValues[i] = solverState_[kB];
        cValues[i] = solverState_[kC];
    }
    const double firstInput = -250.0;
    gridVoltageTable_ = std::make_shared<SplineTable>();
    gridVoltageTable_->Build(&firstInput, bValues.data(), 1.0, kGridPoints);
    tubeGridTable_ = std::make_shared<SplineTable>();
    tubeGridTable_->Build(&firstInput, cValues.data(), 1.0, kGridPoints);

    // Rest state: with b and c at bias and the coupling states at bias, an input at bias gives a
    // zero coupling increment in `ProcessSample`.
    for (int blockStart : {0, kBlock}) {
        solverState_[blockStart + kA] = solverState_[blockStart + kA2] = 0.0;
        solverState_[blockStart + kB] = solverState_[blockStart + kB2] = biasVoltage_;
        solverState_[blockStart + kC] = solverState_[blockStart + kC2] = biasVoltage_;
    }
    couplingState1_ = couplingState2_ = biasVoltage_;
}

// Returns 0 until the tables are ready and there are two supply levels.
double PushPullStage::ProcessSample(double drive1, double drive2) noexcept
{
    if (!tablesReady_ || tableCount_ < 2)
        return 0.0;
    const double tf = tubeFactor_;
    const double in1 = drive1 + couplingState1_;
    const double b1 = gridVoltageTable_->Evaluate(in1);
    const double c1 = tubeGridTable_->Evaluate(in1);
    // Forward Euler: the current leaving the grid node (through g1 to bias and g2 into the grid)
    // times k1 = 1/(Cc·fs).
    couplingState1_ += (-(b1 - biasVoltage_) * g_[1] - (b1 - c1) * tf * g_[2]) * k1_;

    const double in2 = drive2 + couplingState2_;
    const double b2 = gridVoltageTable_->Evaluate(in2);
    const double c2 = tubeGridTable_->Evaluate(in2);
    couplingState2_ += (-(b2 - biasVoltage_) * g_[1] - (b2 - c2) * tf * g_[2]) * k1_;

    // t = 1 at the nominal supply uses level 0 alone, and t = 0 at 200 V below uses level 1 alone.
    // For example, a supply 50 V below nominal gives t = 0.75. Outside that range, the blend
    // extrapolates.
    const double t = (supplyVoltage_ - (supplyNominal_ - 200.0)) / 200.0;
    const double p1 = t * plateTables1_[0]->Evaluate(c1) + (1.0 - t) * plateTables1_[1]->Evaluate(c1);
    // The supply table already counts the currents of both sides, so it is read at c1 only. `t`
    // was fixed before this update, so p2 uses the same blend as p1.
    supplyVoltage_ += (t * supplyTables_[0]->Evaluate(c1) + (1.0 - t) * supplyTables_[1]->Evaluate(c1)) * k2_;
    const double p2 = t * plateTables2_[0]->Evaluate(c2) + (1.0 - t) * plateTables2_[1]->Evaluate(c2);
    return p1 - p2;
}

// Only levels 0 and 1 are checked, because those are the only ones the renderers read.
bool PushPullStage::TablesShareGrids() const noexcept
{
    if (!tablesReady_ || tableCount_ < 2 || plateTables1_.IsEmpty() || plateTables2_.IsEmpty() ||
        supplyTables_.IsEmpty())
        return false;
    const SplineTable* const grid[2] = {gridVoltageTable_.get(), tubeGridTable_.get()};
    const SplineTable* const plate[6] = {plateTables1_[0], plateTables1_[1], supplyTables_[0],
                                         supplyTables_[1], plateTables2_[0], plateTables2_[1]};
    return SplineTable::ShareOneGrid(grid, 2) && SplineTable::ShareOneGrid(plate, 6);
}

// Both solver blocks and the integrator states come back from the prototype; the tables are
// untouched.
void PushPullStage::RestoreStates() noexcept
{
    if (prototype_ == nullptr)
        return;
    gridCapState_ = prototype_->gridCapState_;
    couplingState1_ = prototype_->couplingState1_;
    couplingState2_ = prototype_->couplingState2_;
    supplyVoltage_ = prototype_->supplyVoltage_;
    std::copy(prototype_->solverState_, prototype_->solverState_ + 22, solverState_);
    supplyNominal_ = prototype_->supplyNominal_;
    biasVoltage_ = prototype_->biasVoltage_;
}

// Nominal supply and bias are not handed over: running never changes them.
void PushPullStage::CommitStatesToPrototype() noexcept
{
    if (prototype_ == nullptr)
        return;
    prototype_->gridCapState_ = gridCapState_;
    prototype_->couplingState1_ = couplingState1_;
    prototype_->couplingState2_ = couplingState2_;
    prototype_->supplyVoltage_ = supplyVoltage_;
    std::copy(solverState_, solverState_ + 22, prototype_->solverState_);
}

// The write order (header, then `tableCount_` tables of plate 1, plate 2 and supply, then the
// grid-voltage and tube-grid tables) must match `ReadDataFile`. The result is whatever `Finish`
// reports.
bool PushPullStage::WriteDataFile(std::string fileName)
{
    if (!tablesReady_ || tableCount_ < 1)
        return false;
    TubeDataFile file(fileName.empty() ? dataFilePath_ : fileName, TubeDataFile::Mode::kWrite);
    if (!file.IsOpen())
        return false;
    FileHeader header;
    header.gridCapState = gridCapState_;
    header.couplingState1 = couplingState1_;
    header.couplingState2 = couplingState2_;
    header.supplyVoltage = supplyVoltage_;
    header.tableCount = static_cast<double>(tableCount_);
    std::copy(solverState_, solverState_ + 22, header.solverState);
    file.WriteHeader(header);
    file.WriteTables(plateTables1_, tableCount_);
    file.WriteTables(plateTables2_, tableCount_);
    file.WriteTables(supplyTables_, tableCount_);
    file.WriteTable(gridVoltageTable_.get());
    file.WriteTable(tubeGridTable_.get());
    return file.Finish();
}

// The file is opened before the readiness check, so a ready stage still gets false when the file
// cannot be opened. Everything is read into locals first, so that a rejected file changes nothing.
bool PushPullStage::ReadDataFile(std::string fileName)
{
    TubeDataFile file(fileName.empty() ? dataFilePath_ : fileName, TubeDataFile::Mode::kRead);
    if (!file.IsOpen())
        return false;
    if (tablesReady_)
        return true;
    FileHeader header;
    int32_t count = 0;
    // The `&&` chain and the `ok` loop stop at the first failed read.
    bool ok = file.ReadHeader(header) && TubeDataFile::WholeNumber(header.tableCount, 1, kMaxTables, count);
    SplineTableArray tables[3];
    for (int t = 0; ok && t < 3; ++t)
        ok = file.ReadTables(count, tables[t]);
    std::unique_ptr<SplineTable> gridVoltage = ok ? file.ReadTable() : nullptr;
    std::unique_ptr<SplineTable> tubeGrid = gridVoltage != nullptr ? file.ReadTable() : nullptr;
    // The renderer blends the two supply levels: fewer tables cannot be used,
    // and a file must end right after its last table.
    if (tubeGrid == nullptr || count < 2 || !file.AtEnd())
        return false;
    // Only now, with every check passed, are the old tables dropped and the new ones moved in.
    DeleteOwnedTables();
    gridCapState_ = header.gridCapState;
    couplingState1_ = header.couplingState1;
    couplingState2_ = header.couplingState2;
    supplyVoltage_ = header.supplyVoltage;
    tableCount_ = count;
    std::copy(header.solverState, header.solverState + 22, solverState_);
    plateTables1_ = std::move(tables[0]);
    plateTables2_ = std::move(tables[1]);
    supplyTables_ = std::move(tables[2]);
    gridVoltageTable_ = std::move(gridVoltage);
    tubeGridTable_ = std::move(tubeGrid);
    tablesReady_ = true;
    return true;
}

// A clone never clears the shared tables or its count. A prototype only drops its own references,
// and each table goes with the last stage still holding it.
void PushPullStage::DeleteOwnedTables()
{
    if (prototype_ != nullptr)
        return;
    plateTables1_ = plateTables2_ = supplyTables_ = {};
    gridVoltageTable_.reset();
    tubeGridTable_.reset();
    tableCount_ = 0;
}

// A clone keeps `tablesReady_` and its tables.
void PushPullStage::FreeTables()
{
    DeleteOwnedTables();
    if (prototype_ == nullptr)
        tablesReady_ = false;
}

// These return null for empty arrays or for a level outside 0..tableCount_−1.
const SplineTable* PushPullStage::GetPlateTable1(int level) const noexcept
{
    return (!plateTables1_.IsEmpty() && level >= 0 && level < tableCount_) ? plateTables1_[level] : nullptr;
}

const SplineTable* PushPullStage::GetPlateTable2(int level) const noexcept
{
    return (!plateTables2_.IsEmpty() && level >= 0 && level < tableCount_) ? plateTables2_[level] : nullptr;
}

const SplineTable* PushPullStage::GetSupplyTable(int level) const noexcept
{
    return (!supplyTables_.IsEmpty() && level >= 0 && level < tableCount_) ? supplyTables_[level] : nullptr;
}
