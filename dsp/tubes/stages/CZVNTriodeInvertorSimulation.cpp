/*
 * Simulates a two-triode stage as eight nodal current equations, solved per sample by Newton
 * iteration with a forward-difference Jacobian and an SVD step. To build its tables it solves the
 * DC operating point, then sweeps the solver over input drive for each of 51 capacitor states.
 * This fills four spline families (two plate voltages, two capacitor currents) and a sweep table,
 * which are cached in a data file. At run time each sample passes a third-order input filter, has
 * the feedback subtracted and goes to table lookup. Clones made from a prototype share its tables
 * and can pull or push its circuit states. `InitFromDataFile` must run before `ProcessSample`
 * gives anything but zeros.
 */
#include "CZVNTriodeInvertorSimulation.h"

#include "BilinearTransformPoly.h"
#include "DatFileEntry.h"
#include "SplineTable.h"
#include "SvdNewtonStep.h"
#include "TriodeEquations.h"
#include "TubeDataFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Column step for the forward-difference Jacobian, in volts.
constexpr double kDiffStep = 1e-9;
// Most Newton iterations per sample in `Solve`.
constexpr int kIterations = 20;
constexpr int kHeaderDoubles = 36;
constexpr int kUnknowns = 8;
// The sweep drives the input from -100 to +100 in 1 V steps, so 201 points.
constexpr int kDriveLow = -100;
constexpr int kDrivePoints = 201;
// Most curves a family may hold in a file.
constexpr int32_t kMaxCurves = 4096;

// The data file's header, in file order; whole numbers stored as doubles.
// Then come variant 0's two extra arrays, the four curve families and the
// sweep table.
struct FileHeader {
    double states[21]; // node voltages, operating point, capacitor states
    double curveOrigin, curveEnd, curveStep, curveCount;
    double grid2Origin, grid2End, grid2Step, grid2Count;
    double referenceVoltage;
    // One count per stored family. `ReadDataFile` requires all five to equal the curve count.
    double tableCounts[5];
    double extraCount;
};
// `ReadHeader` and `WriteHeader` copy the struct as exactly 36 doubles, so it may hold nothing
// else.
static_assert(sizeof(FileHeader) == kHeaderDoubles * sizeof(double));

} // namespace

CZVNTriodeInvertorSimulation::CZVNTriodeInvertorSimulation(double sampleRate, int variant)
    : variant_(variant), sampleRate_(sampleRate), jacobian_(kUnknowns, kUnknowns, 0.0), residual_(kUnknowns, 1, 0.0),
      step_(kUnknowns, 1, 0.0)
{
    // Starting guesses for the Newton solver. The input node and the remaining variables keep
    // their defaults.
    double* v = state_.variables;
    v[kG1] = v[kG2] = 50.0;
    v[kVp1] = v[kVp2] = 280.0;
    v[kVk] = 49.0;
    v[kVt] = 45.0;
    v[kVr] = 20.0;
}

// The base and the solver matrices are default-made, and `NewtonIteration` resizes the matrices on
// first use. The input-filter cache key is not copied, so the clone designs its filter afresh.
// Tables are shared through `SplineTableArray` and shared_ptr copies. The prototype pointer is
// stored non-const so `CommitStatesToPrototype` can write into it.
CZVNTriodeInvertorSimulation::CZVNTriodeInvertorSimulation(const CZVNTriodeInvertorSimulation& prototype)
    : CZVNAnalogSimulation(), tablesReady_(prototype.tablesReady_), presenceInput_(prototype.presenceInput_),
      dataFilePath_(prototype.dataFilePath_), prototype_(const_cast<CZVNTriodeInvertorSimulation*>(&prototype)),
      variant_(prototype.variant_), presenceConductance_(prototype.presenceConductance_),
      presenceResistor_(prototype.presenceResistor_), presenceConductanceFixed_(prototype.presenceConductanceFixed_),
      g10_(prototype.g10_), supplyVoltage_(prototype.supplyVoltage_), capacitance1_(prototype.capacitance1_),
      capacitance2_(prototype.capacitance2_), inputNetworkValue1_(prototype.inputNetworkValue1_),
      inputNetworkValue2_(prototype.inputNetworkValue2_), state_(prototype.state_), sweepFlag_(prototype.sweepFlag_),
      curveOrigin_(prototype.curveOrigin_), curveEnd_(prototype.curveEnd_), curveStep_(prototype.curveStep_),
      curveCount_(prototype.curveCount_), grid2Origin_(prototype.grid2Origin_), grid2End_(prototype.grid2End_),
      grid2Step_(prototype.grid2Step_), grid2Count_(prototype.grid2Count_),
      referenceVoltage_(prototype.referenceVoltage_), kCap1_(prototype.kCap1_), kCap2_(prototype.kCap2_),
      kInput_(prototype.kInput_), sampleRate_(prototype.sampleRate_), sweepTable_(prototype.sweepTable_),
      plateTables1_(prototype.plateTables1_), plateTables2_(prototype.plateTables2_),
      capCurrentTables1_(prototype.capCurrentTables1_), capCurrentTables2_(prototype.capCurrentTables2_),
      extraCount_(prototype.extraCount_), extra1_(prototype.extra1_), extra2_(prototype.extra2_),
      inputGain_(prototype.inputGain_), inputB1_(prototype.inputB1_), inputB2_(prototype.inputB2_),
      inputB3_(prototype.inputB3_), inputA1_(prototype.inputA1_), inputA2_(prototype.inputA2_),
      inputA3_(prototype.inputA3_), inputState1_(prototype.inputState1_), inputState2_(prototype.inputState2_),
      inputState3_(prototype.inputState3_)
{
    std::copy(prototype.g_, prototype.g_ + 10, g_);
    std::copy(prototype.tableCounts_, prototype.tableCounts_ + 5, tableCounts_);
}

CZVNTriodeInvertorSimulation::~CZVNTriodeInvertorSimulation() = default;

bool CZVNTriodeInvertorSimulation::InitFromDataFile(double sampleRate, DatFileEntry entry)
{
    return LoadOrBuild(entry.GetConstants().data(), sampleRate, entry.GetPath());
}

// On a successful read the file's grid and states are kept and only the sample-dependent values
// are rebuilt, and the call returns false. Otherwise the tables are built at 96000 Hz, marked
// ready, and the stage is then moved to the requested rate. Only this path returns true.
bool CZVNTriodeInvertorSimulation::LoadOrBuild(const double* constants, double sampleRate, std::string fileName)
{
    dataFilePath_ = fileName;
    if (ReadDataFile(fileName)) {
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

// An unchanged rate returns at once, so the capacitor constants are recomputed here only on a real
// rate change; `BuildTables` recomputes them itself. The input filter states are cleared because
// the old design no longer fits.
void CZVNTriodeInvertorSimulation::SetSampleRate(double rate)
{
    if (rate == sampleRate_)
        return;
    kCap1_ = 1.0 / (capacitance1_ * rate);
    kCap2_ = 1.0 / (capacitance2_ * rate);
    kInput_ = 1.0 / (inputNetworkValue1_ * rate);
    inputState1_ = inputState2_ = inputState3_ = 0.0;
    sampleRate_ = rate;
    ComputeInputFilter();
}

void CZVNTriodeInvertorSimulation::SetPresence(double value)
{
    presenceInput_ = value;
    // The 1e-5 keeps the conductance finite when the presence value is 0, giving 1e5.
    presenceConductance_ = 1.0 / (presenceResistor_ * value + 1e-5);
    ComputeInputFilter();
}

void CZVNTriodeInvertorSimulation::ComputeInputFilter()
{
    const InputFilterKey key = {presenceInput_, presenceResistor_, inputNetworkValue1_, inputNetworkValue2_,
                                sampleRate_};
    // The design is compared bytewise, so any change in a field, even 0.0 against -0.0, forces a
    // redesign.
    if (inputFilterKnown_ && std::memcmp(&key, &inputFilterKey_, sizeof key) == 0)
        return; // the same design again
    inputFilterKey_ = key;
    inputFilterKnown_ = true;
    const double c = inputNetworkValue1_;
    const double x = inputNetworkValue2_;
    const double rp = presenceResistor_ * presenceInput_;
    const double analogNum[6] = {
        0.0,
        0.0,
        0.00135852136533 * c * rp + 4.268335503 * c,
        44952.45383 * c * rp + 165190853.0 * c + 0.00135852136533,
        -1.047e12 * c * rp - 4.7e15 * c + 44952.45383,
        -1.047e12,
    };
    const double analogDen[6] = {
        0.0,
        0.0,
        532753476.6 * c * x * rp + 0.00135852136533 * c * rp + 1.67385706e12 * c * x + 4.268335503 * c,
        2.62909199e16 * c * x * rp + 68078.988596 * c * rp + 9.670109e19 * c * x + 532753476.6 * x + 261829423.6 * c +
            0.00135852136533,
        2.62909199e11 * c * rp + 2.62909199e16 * x + 9.670109e14 * c + 68078.988596,
        2.62909199e11,
    };
    double num[6];
    double den[6];
    // After the transform only the first four coefficients of each polynomial are used, giving a
    // third-order section.
    BilinearTransformPoly(num, den, analogNum, analogDen, sampleRate_);
    const double b0 = num[0];
    // A zero or non-finite leading coefficient zeroes every coefficient. `ProcessSample` then
    // outputs zero from the filter, and its states decay to zero.
    if (b0 == 0.0 || !std::isfinite(b0)) {
        inputGain_ = inputB1_ = inputB2_ = inputB3_ = 0.0;
        inputA1_ = inputA2_ = inputA3_ = 0.0;
        return;
    }
    // The numerator is divided through by b0, so the filter's direct term is 1 and b0 survives
    // only in the gain.
    inputB1_ = num[1] / b0;
    inputB2_ = num[2] / b0;
    inputB3_ = num[3] / b0;
    inputA1_ = den[1];
    inputA2_ = den[2];
    inputA3_ = den[3];
    inputGain_ = 0.25 * b0;
}

double CZVNTriodeInvertorSimulation::GetInputFilterCoefficient(int i) const noexcept
{
    // Order: gain, b1, b2, b3, a1, a2, a3. Any other index gives 0.
    const double values[7] = {inputGain_, inputB1_, inputB2_, inputB3_, inputA1_, inputA2_, inputA3_};
    return (i >= 0 && i < 7) ? values[i] : 0.0;
}

void CZVNTriodeInvertorSimulation::ProcessSample(double x, double& out1, double& out2, double feedback) noexcept
{
    // Transposed direct form II with a unit direct term. y is the filter output, and the three
    // states carry the delayed terms.
    const double u = inputGain_ * x;
    const double y = inputState1_ + u;
    inputState1_ = inputB1_ * u - inputA1_ * y + inputState2_;
    inputState2_ = inputB2_ * u - inputA2_ * y + inputState3_;
    inputState3_ = inputB3_ * u - inputA3_ * y;
    // The filter runs even without tables, so its states keep moving while the outputs are zeroed.
    if (!tablesReady_ || curveCount_ < 2) {
        out1 = out2 = 0.0;
        return;
    }
    const double d = y - feedback;

    int32_t i;
    double f;
    CurvePosition(i, f);
    // The table abscissa is the filtered, feedback-subtracted input less the first capacitor's
    // state.
    const double v = d - state_.capState1;
    StepCurves(
        i, f, [v](const SplineTable& t) { return t.Evaluate(v); }, out1, out2);
}

bool CZVNTriodeInvertorSimulation::TablesShareOneGrid() const noexcept
{
    // Each family must be non-empty and share one grid across `curveCount_` tables. Its first
    // table must also match the first plate table, so all four families line up.
    if (!tablesReady_ || curveCount_ < 2)
        return false;
    const SplineTableArray* const families[4] = {&plateTables1_, &plateTables2_, &capCurrentTables1_,
                                                 &capCurrentTables2_};
    for (const SplineTableArray* family : families) {
        if (family->IsEmpty() || !SplineTable::ShareOneGrid(*family, curveCount_) ||
            !(*family)[0]->SameGrid(*plateTables1_[0]))
            return false;
    }
    return true;
}

void CZVNTriodeInvertorSimulation::RestoreStates() noexcept
{
    // A stage without a prototype only clears its input filter states.
    if (prototype_ != nullptr)
        state_ = prototype_->state_;
    inputState1_ = inputState2_ = inputState3_ = 0.0;
}

void CZVNTriodeInvertorSimulation::CommitStatesToPrototype() noexcept
{
    if (prototype_ != nullptr)
        prototype_->state_ = state_;
}

// Grid current of 1e-6 (v - 0.2)^1.5 A above the threshold. For example, v = 1.2 gives d = 1 and
// 1e-6 A.
double CZVNTriodeInvertorSimulation::GridCurrent(double v) const noexcept
{
    if (v >= 0.2000000001) {
        const double d = v - 0.2;
        return 1e-6 * d * std::sqrt(d);
    }
    return 0.0;
}

void CZVNTriodeInvertorSimulation::Residuals(double x, const double* v, bool dc, double* f) const noexcept
{
    const double a = v[kA], g1 = v[kG1], g2 = v[kG2], vp1 = v[kVp1], vp2 = v[kVp2];
    const double vk = v[kVk], vt = v[kVt], vr = v[kVr];
    const double ig1 = GridCurrent(g1 - vk);
    const double ig2 = GridCurrent(g2 - vk);
    const double ip1 = TriodePlateCurrent(vp1 - vk, g1 - vk);
    const double ip2 = TriodePlateCurrent(vp2 - vk, g2 - vk);
    const double inputCurrent = (x - a) * g_[0];
    const double grid2Current = (vt - g2) * g_[2] - ig2;
    // At DC the capacitors carry no current: their equations become
    // "no current through them" instead of backward-Euler charge steps.
    f[0] = dc ? inputCurrent : state_.capState1 - (a - g1) + kCap1_ * inputCurrent;
    f[1] = inputCurrent - (g1 - vt) * g_[1] - ig1;
    // Cathode node: both grid and both plate currents flow out through g_[3] toward vt.
    f[2] = ig1 + ig2 + ip1 + ip2 - (vk - vt) * g_[3];
    // Plate nodes: the supply current through g_[4] or g_[5] balances the load through g_[6] or
    // g_[7] plus the plate current.
    f[3] = (supplyVoltage_ - vp1) * g_[4] - (g_[6] * vp1 + ip1);
    f[4] = (supplyVoltage_ - vp2) * g_[5] - (g_[7] * vp2 + ip2);
    f[5] = dc ? grid2Current : state_.capState2 - (g2 - vr) + kCap2_ * grid2Current;
    f[6] = (vk - vt) * g_[3] + (g1 - vt) * g_[1] - (vt - g2) * g_[2] - (vt - vr) * g_[8];
    f[7] = (vt - vr) * g_[8] + (vt - g2) * g_[2] - ig2 - g_[9] * vr - (vr - referenceVoltage_) * g10_;
}

bool CZVNTriodeInvertorSimulation::NewtonIteration(double x, bool dc)
{
    // A clone starts with default-made matrices, which are sized here before first use.
    if (jacobian_.dim1() != kUnknowns) {
        jacobian_ = TNT::Array2D<double>(kUnknowns, kUnknowns, 0.0);
        residual_ = TNT::Array2D<double>(kUnknowns, 1, 0.0);
        step_ = TNT::Array2D<double>(kUnknowns, 1, 0.0);
    }
    double* v = state_.variables;
    double f[kUnknowns];
    Residuals(x, v, dc, f);
    // Each column costs one more residual evaluation, so an iteration evaluates the residuals nine
    // times.
    for (int col = 0; col < kUnknowns; ++col) {
        double shifted[kUnknowns];
        std::copy(v, v + kUnknowns, shifted);
        shifted[col] += kDiffStep;
        double fs[kUnknowns];
        Residuals(x, shifted, dc, fs);
        for (int r = 0; r < kUnknowns; ++r)
            jacobian_[r][col] = (fs[r] - f[r]) / kDiffStep;
    }
    for (int r = 0; r < kUnknowns; ++r)
        residual_[r][0] = f[r];
    // On an SVD failure the variables are left untouched and false is returned.
    if (!SvdNewtonStep::Compute(jacobian_, residual_, step_))
        return false;
    bool moved = false;
    for (int r = 0; r < kUnknowns; ++r) {
        const double next = v[r] - step_[r][0];
        // False when the step changes no variable. `Solve` then stops iterating, because a repeat
        // would give the same result.
        moved = moved || next != v[r];
        v[r] = next;
    }
    return moved;
}

void CZVNTriodeInvertorSimulation::Solve(const double* x, double* out1, double* out2, int count)
{
    double* v = state_.variables;
    for (int n = 0; n < count; ++n) {
        // An iteration that moves no variable would repeat itself exactly.
        for (int it = 0; it < kIterations; ++it)
            if (!NewtonIteration(x[n], false))
                break;
        // Stores each capacitor's voltage as the state for the next sample's backward-Euler step.
        state_.capState1 = v[kA] - v[kG1];
        state_.capState2 = v[kG2] - v[kVr];
        v[kNinth] = 0.0;
        state_.auxState = 0.0;
        // Outputs are plate voltages relative to the operating point. Null outputs are skipped, as
        // the table sweep does.
        if (out1 != nullptr)
            out1[n] = v[kVp1] - state_.operatingPoint[2];
        if (out2 != nullptr)
            out2[n] = v[kVp2] - state_.operatingPoint[3];
    }
}

bool CZVNTriodeInvertorSimulation::SolveOperatingPoint()
{
    double* v = state_.variables;
    v[kA] = 0.0;
    v[kNinth] = 0.0;
    bool converged = false;
    // DC mode with zero input, up to 200 iterations. It converges when no variable moved by 1e-9 V
    // or more in one iteration.
    for (int it = 0; it < 200 && !converged; ++it) {
        double before[kUnknowns];
        std::copy(v, v + kUnknowns, before);
        NewtonIteration(0.0, true);
        double largest = 0.0;
        for (int r = 0; r < kUnknowns; ++r)
            largest = std::max(largest, std::fabs(v[r] - before[r]));
        converged = largest < 1e-9;
    }
    // A non-finite variable marks the solve as not converged even if the steps were small.
    for (int r = 0; r < kUnknowns; ++r)
        converged = converged && std::isfinite(v[r]);
    double* op = state_.operatingPoint;
    op[0] = v[kG1];
    op[1] = v[kG2];
    op[2] = v[kVp1];
    op[3] = v[kVp2];
    op[4] = v[kVk];
    op[5] = v[kVt];
    op[6] = v[kVr];
    op[7] = 0.0;
    return converged;
}

// The input node starts at 0, matching the zero input of the operating-point solve.
void CZVNTriodeInvertorSimulation::SetVariablesToOperatingPoint() noexcept
{
    double* v = state_.variables;
    const double* op = state_.operatingPoint;
    v[kA] = 0.0;
    v[kG1] = op[0];
    v[kG2] = op[1];
    v[kVp1] = op[2];
    v[kVp2] = op[3];
    v[kVk] = op[4];
    v[kVt] = op[5];
    v[kVr] = op[6];
    v[kNinth] = 0.0;
}

void CZVNTriodeInvertorSimulation::BuildTables(const double* constants, bool rebuild)
{
    // constants[0..9] are resistances turned into conductances, and 10 to 16 are the presence
    // resistor, the reference conductance's resistance, the supply and the capacitor and
    // input-network values. The array must hold at least 17 values, and a zero where one is
    // divided gives an infinite value.
    for (int i = 0; i < 10; ++i)
        g_[i] = 1.0 / constants[i];
    presenceResistor_ = constants[10];
    presenceConductanceFixed_ = 1.0 / constants[10];
    g10_ = 1.0 / constants[11];
    supplyVoltage_ = constants[12];
    capacitance1_ = constants[13];
    capacitance2_ = constants[14];
    inputNetworkValue1_ = constants[15];
    inputNetworkValue2_ = constants[16];
    kCap1_ = 1.0 / (capacitance1_ * sampleRate_);
    kCap2_ = 1.0 / (capacitance2_ * sampleRate_);
    kInput_ = 1.0 / (inputNetworkValue1_ * sampleRate_);

    // Saved so that a non-rebuilding call keeps the running or file-loaded capacitor states.
    const double savedCap1 = state_.capState1;
    const double savedCap2 = state_.capState2;

    if (rebuild) {
        // The sweep restarts from, and the outputs are offsets from, the
        // operating point, so it is solved before anything is built.
        SolveOperatingPoint();
        SetVariablesToOperatingPoint();
        // The grid centres on the second capacitor's operating voltage. For example, 29.7
        // truncates to 29, giving 51 curves from 13 to 63.
        const double v = std::trunc(state_.variables[kG2] - state_.variables[kVr]);
        DeleteOwnedTables();
        curveOrigin_ = v - 16.0;
        curveEnd_ = v + 34.0;
        curveStep_ = 1.0;
        curveCount_ = 51;
        for (int32_t& c : tableCounts_)
            c = curveCount_;
        grid2Origin_ = grid2End_ = grid2Step_ = 0.0;
        grid2Count_ = 1;

        plateTables1_ = SplineTableArray(curveCount_);
        plateTables2_ = SplineTableArray(curveCount_);
        capCurrentTables1_ = SplineTableArray(curveCount_);
        capCurrentTables2_ = SplineTableArray(curveCount_);
        std::vector<double> vp1(kDrivePoints), vp2(kDrivePoints), ic1(kDrivePoints), ic2(kDrivePoints);
        std::vector<double> drive(kDrivePoints);
        const double firstDrive = kDriveLow;
        for (int32_t k = 0; k < curveCount_; ++k) {
            const double s = curveOrigin_ + k;
            // Each curve restarts from the operating point. Within a curve each drive point starts
            // from the previous point's solution.
            SetVariablesToOperatingPoint();
            const double* var = state_.variables;
            for (int i = 0; i < kDrivePoints; ++i) {
                const double x = kDriveLow + i;
                sweepFlag_ = 0.0;
                state_.capState1 = 0.0;
                // Each curve holds the second capacitor state fixed at s, and the first state at
                // 0.
                state_.capState2 = s;
                state_.auxState = 0.0;
                Solve(&x, nullptr, nullptr, 1);
                vp1[i] = var[kVp1];
                vp2[i] = var[kVp2];
                ic1[i] = (var[kG1] - var[kVt]) * g_[1] + GridCurrent(var[kG1] - var[kVk]);
                ic2[i] = (var[kVt] - var[kG2]) * g_[2] - GridCurrent(var[kG2] - var[kVk]);
                drive[i] = var[kA];
            }
            // Every table takes the drive as its abscissa, starting at -100 in steps of 1 over 201
            // points.
            plateTables1_[k]->Build(&firstDrive, vp1.data(), 1.0, kDrivePoints);
            plateTables2_[k]->Build(&firstDrive, vp2.data(), 1.0, kDrivePoints);
            capCurrentTables1_[k]->Build(&firstDrive, ic1.data(), 1.0, kDrivePoints);
            capCurrentTables2_[k]->Build(&firstDrive, ic2.data(), 1.0, kDrivePoints);
        }
        // `drive` is overwritten on every curve, so the sweep table holds the last curve's
        // input-node values (s = curveOrigin_ + 50).
        sweepTable_ = std::make_shared<SplineTable>();
        sweepTable_->Build(&firstDrive, drive.data(), 1.0, kDrivePoints);
    } else if (!tablesReady_ || curveCount_ < 2) {
        // Without tables there is nothing to keep consistent with; once the
        // tables exist their grid is the one they were built (or read) with.
        const double v = std::trunc(state_.variables[kG2] - state_.variables[kVr]);
        // A five-curve grid around the second capacitor's voltage, with no tables made.
        // `ProcessSample` stays silent until tables are ready.
        curveOrigin_ = v - 2.0;
        curveEnd_ = v + 2.0;
        curveStep_ = 1.0;
        curveCount_ = 5;
        grid2Origin_ = 0.0;
        grid2End_ = 40.0;
        grid2Step_ = 40.0;
        grid2Count_ = 2;
    }

    SetVariablesToOperatingPoint();
    // Capacitor states at the operating point with zero input: a = 0, so the first is -g1. A
    // rebuild keeps these, because its sweep overwrote the saved ones.
    state_.capState1 = -state_.operatingPoint[0];
    state_.capState2 = state_.operatingPoint[1] - state_.operatingPoint[6];
    state_.auxState = state_.operatingPoint[6];
    sweepFlag_ = 1.0;
    presenceConductance_ = 1.0 / (presenceInput_ * presenceResistor_ + 1e-5);
    if (!rebuild) {
        state_.capState1 = savedCap1;
        state_.capState2 = savedCap2;
    }
    ComputeInputFilter();
}

bool CZVNTriodeInvertorSimulation::WriteDataFile(std::string fileName)
{
    // Nothing is written without ready tables. An empty name falls back to the path stored by
    // `LoadOrBuild`.
    if (!tablesReady_ || curveCount_ < 1 || plateTables1_.IsEmpty())
        return false;
    TubeDataFile file(fileName.empty() ? dataFilePath_ : fileName, TubeDataFile::Mode::kWrite);
    if (!file.IsOpen())
        return false;
    static_assert(sizeof(States) == sizeof(FileHeader::states));
    FileHeader h;
    std::memcpy(h.states, &state_, sizeof h.states);
    h.curveOrigin = curveOrigin_;
    h.curveEnd = curveEnd_;
    h.curveStep = curveStep_;
    h.curveCount = curveCount_;
    h.grid2Origin = grid2Origin_;
    h.grid2End = grid2End_;
    h.grid2Step = grid2Step_;
    h.grid2Count = grid2Count_;
    h.referenceVoltage = referenceVoltage_;
    std::copy(tableCounts_, tableCounts_ + 5, h.tableCounts);
    h.extraCount = extraCount_;
    // Write results are not checked one by one: a failure makes later writes no-ops, and `Finish`
    // reports it.
    file.WriteHeader(h);
    if (variant_ == 0 && extraCount_ > 0) {
        file.WriteDoubles(extra1_.data(), extraCount_);
        file.WriteDoubles(extra2_.data(), extraCount_);
    }
    file.WriteTables(plateTables1_, tableCounts_[0]);
    file.WriteTables(plateTables2_, tableCounts_[4]);
    file.WriteTables(capCurrentTables1_, tableCounts_[4]);
    file.WriteTables(capCurrentTables2_, tableCounts_[4]);
    file.WriteTable(sweepTable_.get());
    return file.Finish();
}

bool CZVNTriodeInvertorSimulation::ReadDataFile(std::string fileName)
{
    TubeDataFile file(fileName.empty() ? dataFilePath_ : fileName, TubeDataFile::Mode::kRead);
    if (!file.IsOpen())
        return false;
    // With tables already loaded nothing is read, and the call succeeds once the file opens.
    if (tablesReady_)
        return true;
    FileHeader h;
    int32_t curveCount = 0, grid2Count = 0, extraCount = 0, counts[5] = {};
    int32_t origin = 0;
    bool ok = file.ReadHeader(h) && TubeDataFile::WholeNumber(h.curveOrigin, -1000000, 1000000, origin) &&
              TubeDataFile::WholeNumber(h.curveCount, 2, kMaxCurves, curveCount) &&
              TubeDataFile::WholeNumber(h.grid2Count, 0, kMaxCurves, grid2Count) &&
              TubeDataFile::WholeNumber(h.extraCount, 0, 1000000, extraCount)
              // The per-sample lookup steps one volt per curve.
              && h.curveStep == 1.0 && h.curveEnd == h.curveOrigin + (curveCount - 1);
    for (int i = 0; ok && i < 5; ++i)
        ok = TubeDataFile::WholeNumber(h.tableCounts[i], curveCount, curveCount, counts[i]);

    std::vector<double> extra1, extra2;
    // Only variant 0 stores the two extra arrays. Other variants read none.
    if (ok && variant_ == 0 && extraCount > 0) {
        extra1.resize(extraCount);
        extra2.resize(extraCount);
        ok = file.ReadDoubles(extra1.data(), extraCount) && file.ReadDoubles(extra2.data(), extraCount);
    }
    SplineTableArray families[4];
    for (int f = 0; ok && f < 4; ++f)
        ok = file.ReadTables(curveCount, families[f]);
    std::unique_ptr<SplineTable> sweep = ok ? file.ReadTable() : nullptr;
    // The file must end right after the sweep table. Until here no member has changed, so a
    // refused file leaves the stage as it was.
    if (sweep == nullptr || !file.AtEnd())
        return false;

    DeleteOwnedTables();
    std::memcpy(&state_, h.states, sizeof h.states);
    curveOrigin_ = h.curveOrigin;
    curveEnd_ = h.curveEnd;
    curveStep_ = h.curveStep;
    curveCount_ = curveCount;
    grid2Origin_ = h.grid2Origin;
    grid2End_ = h.grid2End;
    grid2Step_ = h.grid2Step;
    grid2Count_ = grid2Count;
    referenceVoltage_ = h.referenceVoltage;
    std::copy(counts, counts + 5, tableCounts_);
    extraCount_ = (variant_ == 0) ? extraCount : 0;
    if (extraCount_ > 0) {
        extra1_ = std::move(extra1);
        extra2_ = std::move(extra2);
    }
    plateTables1_ = std::move(families[0]);
    plateTables2_ = std::move(families[1]);
    capCurrentTables1_ = std::move(families[2]);
    capCurrentTables2_ = std::move(families[3]);
    sweepTable_ = std::move(sweep);
    tablesReady_ = true;
    return true;
}

void CZVNTriodeInvertorSimulation::DeleteOwnedTables()
{
    // A clone never drops tables it shares with its prototype. The prototype only lets go of its
    // own references, and the tables go with the last copy.
    if (prototype_ != nullptr)
        return;
    plateTables1_ = plateTables2_ = capCurrentTables1_ = capCurrentTables2_ = {};
    sweepTable_.reset();
    extraCount_ = 0;
    extra1_.clear();
    extra2_.clear();
    for (int32_t& c : tableCounts_)
        c = 0;
}

// Besides dropping the tables, this clears the grid count and readiness, so `ProcessSample`
// outputs zeros until tables are loaded again.
void CZVNTriodeInvertorSimulation::FreeTables()
{
    if (prototype_ != nullptr)
        return;
    DeleteOwnedTables();
    curveCount_ = 0;
    tablesReady_ = false;
}

const SplineTable* CZVNTriodeInvertorSimulation::GetTable(int family, int32_t k) const noexcept
{
    const SplineTableArray* const families[4] = {&plateTables1_, &plateTables2_, &capCurrentTables1_,
                                                 &capCurrentTables2_};
    // Null for a family outside 0..3, an empty family or a curve index outside the current grid.
    if (family < 0 || family > 3 || families[family]->IsEmpty() || k < 0 || k >= curveCount_)
        return nullptr;
    return (*families[family])[k];
}
