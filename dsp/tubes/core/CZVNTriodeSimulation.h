#pragma once
#include "CZVNAnalogSimulation.h"
#include "SplineTable.h"
#include "SplineTableArray.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class DatFileEntry;

/** The triode stage's modes. Circuit c solved per sample is mode 2c, the
 *  same circuit from swept spline curves is mode 2c + 1 (a "Table" mode). */
namespace triodemode {
/// circuit 0: no capacitor
inline constexpr int32_t kCommonCathode = 0;
inline constexpr int32_t kCommonCathodeTable = 1;
/// circuit 1: cathode resistor bypassed by a capacitor
inline constexpr int32_t kBypassedCathode = 2;
inline constexpr int32_t kBypassedCathodeTable = 3;
/// circuit 2: cathode-coupled pair
inline constexpr int32_t kCathodePair = 4;
inline constexpr int32_t kCathodePairTable = 5;
/// circuit 3: cathode-coupled pair with a bypassed cathode
inline constexpr int32_t kBypassedCathodePair = 6;
inline constexpr int32_t kBypassedCathodePairTable = 7;
/// circuit 4: coupling capacitor into the following stage
inline constexpr int32_t kCoupledToNextStage = 8;
inline constexpr int32_t kCoupledToNextStageTable = 9;
/// circuit 5: the same with a bypassed cathode
inline constexpr int32_t kBypassedCoupledToNextStage = 10;
inline constexpr int32_t kBypassedCoupledToNextStageTable = 11;
/// circuit 6: the same with a capacitor across the plate resistor
inline constexpr int32_t kPlateFilterCoupledToNextStage = 12;
inline constexpr int32_t kPlateFilterCoupledToNextStageTable = 13;
/// circuit 7: bypassed cathode, coupling capacitor into a resistive load
inline constexpr int32_t kBypassedCoupledToLoad = 14;
inline constexpr int32_t kBypassedCoupledToLoadTable = 15;
/// circuit 8: coupling capacitor into a resistive load
inline constexpr int32_t kCoupledToLoad = 16;
inline constexpr int32_t kCoupledToLoadTable = 17;
/** Whether a mode renders from tables (an odd mode of 1 to 17). */
constexpr bool IsTableMode(int32_t mode) noexcept
{
    return mode % 2 == 1 && mode >= kCommonCathodeTable && mode <= kCoupledToLoadTable;
}
} // namespace triodemode

/** One preamplifier triode stage with its resistors and capacitors,
 *  rendered sample by sample on blocks of doubles.
 *
 *  Nine circuits, each in two forms selected by the mode 0..17: mode 2k is
 *  circuit k solved per sample by Newton iteration (the reference form),
 *  mode 2k + 1 the same circuit from spline curves obtained by sweeping the
 *  reference form once at 96000 Hz (the table-driven form). Every stage first
 *  passes its input through a second-order filter modelling the grid network
 *  with the triode's inter-electrode capacitances.
 *
 *  Prototypes build their tables and keep them in their tube data file;
 *  clones (made with the clone constructor) share a prototype's tables
 *  read-only and never rebuild or release them (the tables go with the last
 *  stage that shares them). A prototype must keep its tables in memory
 *  while its clones render.
 *
 *  Threads: `ProcessBlock`, `ResetState` and `SetSampleRate` run on the
 *  thread that renders the stage (the audio thread; `SetSampleRate` on a
 *  clone allocates nothing). Construction, `SetParameters` with rebuild,
 *  `LoadOrBuild`, the file operations and `SetTablesLoaded` are
 *  [main thread] and must not run while any stage sharing the tables
 *  renders. */
class CZVNTriodeSimulation : public CZVNAnalogSimulation {
public:
    static constexpr int32_t kParameterCount = 16;
    /** Rate at which every table is built. */
    static constexpr double kTableRate = 96000.0;
    /** Doubles in a triode data file's header. */
    static constexpr int32_t kHeaderDoubles = 32;

    /** A prototype stage in `mode` (0..17) at `sampleRate`; no tables yet. */
    CZVNTriodeSimulation(int32_t mode, double sampleRate);
    /** A clone of `prototype`: its rate, mode, circuit, operating point,
     *  filter and state, sharing its tables; the clone's rest state is the
     *  prototype's current capacitor voltages. */
    explicit CZVNTriodeSimulation(const CZVNTriodeSimulation* prototype);
    /** Frees what the stage owns; shared tables go with the last stage
     *  that shares them. */
    ~CZVNTriodeSimulation() override;
    CZVNTriodeSimulation& operator=(const CZVNTriodeSimulation&) = delete;

    /** Prototype tear-down: lets go of every table and the input table.
     *  Does nothing on a clone. */
    void FreeTables() noexcept;

    /** [audio thread] Filters `in` in place (the filtered input is also
     *  written to `out`), then renders the mode's circuit into `out`. Does
     *  nothing until the tables are ready. `in` and `out` may be the same. */
    void ProcessBlock(double* in, double* out, int32_t n) noexcept;

    /** The stage rendered one sample at a time, for running several stages
     *  interleaved so that their sample loops overlap: `Step` on each sample
     *  in turn gives exactly what `ProcessBlock` gives for the block, and
     *  `End` hands the states back to the stage. Made by `BeginSamples` for
     *  one block; only the table-driven forms of the library's stages run
     *  this way (`IsSupported`), others keep to `ProcessBlock`. Holds the
     *  stage's state meanwhile: the stage itself must not render or change
     *  until `End`. [audio thread] */
    class SampleRunner {
    public:
        /** Whether this form runs sample by sample. */
        bool IsSupported() const noexcept { return kind_ != Kind::kUnsupported; }

        /** One sample in, one out. Always inlined: the preamplifier's
         *  sample loop is compiled for several instruction sets. */
        [[gnu::always_inline]] double Step(double x) noexcept
        {
            if (kind_ == Kind::kUntouched)
                return x;
            const double u = x * b0_;
            const double y = u + z1_;
            z1_ = u * b1_ - y * a1_ + z2_;
            z2_ = u * b2_ - y * a2_;
            switch (kind_) {
            case Kind::kSingleCurve:
                return single_->Evaluate(y);
            case Kind::kBlend:
                return StepBlend(y);
            case Kind::kStateGrid:
                return StepStateGrid(y);
            case Kind::kTwoStateGrid:
                return StepTwoStateGrid(y);
            default:
                return y;
            }
        }

        /** Hands the filter and capacitor states back to the stage. */
        void End() noexcept;

    private:
        friend class CZVNTriodeSimulation;
        enum class Kind { kUnsupported, kUntouched, kFilterOnly, kSingleCurve, kBlend, kStateGrid, kTwoStateGrid };

        // Index and weight on the state grid (as the block renderers find them).
        void GridPosition(double state, int32_t* k, double* f) const noexcept
        {
            if (unitStep_)
                GridPositionOf<true>(state, origin_, inverseStep_, count_, k, f);
            else
                GridPositionOf<false>(state, origin_, inverseStep_, count_, k, f);
        }

        double StepBlend(double x) noexcept
        {
            const double s = cap1_ * scale_;
            const double xa = x - s * shift_, xb = x + (1.0 - s) * shift_;
            const SplineTable::Position pa = o0_->Locate(xa), pb = o1_->Locate(xb);
            const double y = (1.0 - s) * o0_->EvaluateAt(pa) + s * o1_->EvaluateAt(pb) - offset_;
            const double current = (1.0 - s) * i0_->EvaluateAt(pa) + s * i1_->EvaluateAt(pb);
            cap1_ -= current * inverseC1_;
            return y;
        }

        double StepStateGrid(double x) noexcept
        {
            int32_t k;
            double f;
            GridPosition(cap1_, &k, &f);
            const SplineTable::Position p = grid_->Locate(x);
            const double y = (1.0 - f) * curves_[k]->EvaluateAt(p) + f * curves_[k + 1]->EvaluateAt(p);
            cap1_ += (curveLoad_ ? loadCurve_->Evaluate(y) : load_ * y) * inverseC1_;
            return y;
        }

        double StepTwoStateGrid(double x) noexcept
        {
            int32_t k;
            double f;
            GridPosition(cap2_, &k, &f);
            const double s = cap1_ * scale_;
            const double xa = x - s * shift_, xb = x + (1.0 - s) * shift_;
            const SplineTable::Position pa = grid_->Locate(xa), pb = grid_->Locate(xb);
            double y, current;
            BlendTwoStateGrid(curves_, currents_, count_, k, f, s, pa, pb, &y, &current);
            cap1_ -= current * inverseC1_;
            cap2_ += (curveLoad_ ? loadCurve_->Evaluate(y) : load_ * y) * inverseC2_;
            return y;
        }

        CZVNTriodeSimulation* stage_ = nullptr;
        Kind kind_ = Kind::kUnsupported;
        bool unitStep_ = false;
        bool curveLoad_ = false;
        int32_t count_ = 0;
        double b0_ = 0.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0, z1_ = 0.0, z2_ = 0.0;
        double cap1_ = 0.0, cap2_ = 0.0;
        // Reciprocals of the capacitors' admittances (capacitance times
        // rate) and of the state grid's step, as the block renderers use them.
        double inverseC1_ = 1.0, inverseC2_ = 1.0;
        double load_ = 0.0, shift_ = 0.0, scale_ = 0.0, offset_ = 0.0;
        double origin_ = 0.0, inverseStep_ = 1.0;
        const SplineTable* single_ = nullptr;
        const SplineTable* grid_ = nullptr;
        const SplineTable* loadCurve_ = nullptr;
        const SplineTable* const* curves_ = nullptr;
        const SplineTable* const* currents_ = nullptr;
        const SplineTable *o0_ = nullptr, *o1_ = nullptr, *i0_ = nullptr, *i1_ = nullptr;
    };

    /** [audio thread] The stage's sample runner for the next block. */
    SampleRunner BeginSamples() noexcept;

    /** Takes `count` (up to 16) circuit values, finds the operating point,
     *  builds the input table (modes 8 to 13, prototypes) and, with
     *  `rebuild` on a prototype in an odd mode, the mode's tables; then
     *  designs the input filter. Without rebuild the capacitor states are
     *  kept. A clone never rebuilds. */
    void SetParameters(const double* values, int32_t count, bool rebuild);
    /** New rate; recomputes the operating point and the input filter and
     *  keeps the capacitor states. */
    void SetSampleRate(double rate);
    /** [audio thread] Capacitors to their rest values, filter states to 0. */
    void ResetState() noexcept;

    /** Loads the stage's data file at `path`, or builds its tables at
     *  96000 Hz when the file is missing or unusable; then sets `rate`.
     *  Answers true when it had to build. */
    bool LoadOrBuild(const std::string& path, const double* values, int32_t count, double rate);
    /** `LoadOrBuild` with the catalogue entry's path, constants and count. */
    bool InitFromDataFile(double rate, const DatFileEntry& entry);

    /** Writes the data file (empty `path`: the stage's own). False when it
     *  cannot be written completely (a partial file is removed) or the
     *  tables are not all in memory. */
    bool SaveData(const std::string& path = "");
    /** Reads a data file's header and table headers (tables stay released).
     *  Every count, size and value is checked; a truncated, corrupt or
     *  unfitting file answers false and changes nothing. Once the tables are
     *  ready it only checks that the file opens. */
    bool LoadData(const std::string& path = "");
    /** Loads the table coefficients from the stage's file (`load`) or
     *  releases them. Releasing keeps tables that no file holds yet (built
     *  but never saved), so a stage never falls back to placeholders it
     *  cannot reload. Answers whether the tables end in the asked state. A
     *  file whose records do not match leaves the tables released. */
    bool SetTablesLoaded(bool load);

    int32_t GetMode() const noexcept { return mode_; }
    bool IsPrototype() const noexcept { return prototype_; }
    bool AreTablesReady() const noexcept { return tablesReady_; }
    /** Whether every table the mode renders from holds its coefficients. */
    bool AreTablesInMemory() const noexcept;
    /** Whether the stage's own data file holds its current tables. */
    bool AreTablesSaved() const noexcept { return tablesSaved_; }
    double GetSampleRate() const noexcept { return sampleRate_; }
    const std::string& GetDataFilePath() const noexcept { return dataFilePath_; }
    const std::array<double, kParameterCount>& GetParameters() const noexcept { return parameters_; }
    double GetCapVoltage1() const noexcept { return capVoltage1_; }
    double GetCapVoltage2() const noexcept { return capVoltage2_; }
    /** Sets the capacitor states and their rest values. */
    void SetCapVoltages(double cap1, double cap2) noexcept;
    double GetRestOutput() const noexcept { return restOutput_; }
    double GetRestCathodeVoltage() const noexcept { return restCathodeVoltage_; }
    double GetSmallSignalGain() const noexcept { return smallSignalGain_; }
    double GetTransconductance() const noexcept { return transconductance_; }
    double GetPlateConductance() const noexcept { return plateConductance_; }
    double GetRemoveOffset() const noexcept { return removeOffset_; }
    /** Input filter b0, b1, b2, a1, a2 (b1 and b2 relative to b0). */
    std::array<double, 5> GetInputFilter() const noexcept { return {b0_, b1_, b2_, a1_, a2_}; }
    int32_t GetOutputTableCount() const noexcept { return outputTableCount_; }
    int32_t GetCurrentTableCount() const noexcept { return currentTableCount_; }
    int32_t GetCurveTableCount() const noexcept { return curveTableCount_; }
    int32_t GetGridTableCount() const noexcept { return gridTableCount_; }
    const SplineTable* GetInputTable() const noexcept { return inputTable_.get(); }

private:
    CZVNTriodeSimulation(const CZVNTriodeSimulation&) = default;

    /** Index and weight on a uniform grid of `count` curves, kept inside it:
     *  a state beyond the grid uses the nearest end curve (also for NaN
     *  states). The step comes as its reciprocal: the position lies on the
     *  capacitor's per-sample feedback path, where a division would cost
     *  several multiplications' time. With `UnitStep` the step is 1 and the
     *  multiplication, which changes nothing, is left out. */
    template <bool UnitStep>
    static void GridPositionOf(double state, double origin, double inverseStep, int32_t count, int32_t* k,
                               double* f) noexcept
    {
        const double pos = UnitStep ? state - origin : (state - origin) * inverseStep;
        if (!(pos > 0.0)) {
            *k = 0;
            *f = 0.0;
        } else if (pos >= double(count - 1)) {
            *k = count - 2;
            *f = 1.0;
        } else {
            *k = static_cast<int32_t>(pos);
            *f = pos - *k;
        }
    }
    /** The two-state grid's output `y` and capacitor current for one
     *  sample: the curves of states k and k + 1 (weights 1 - f and f) read
     *  at the input shifted down (`pa`, weight 1 - s) and up (`pb`, weight
     *  s); each family holds the down-shifted group, then `g` curves on the
     *  up-shifted one. The down- and up-shifted reads share the two lanes
     *  of each vector operation, with the very arithmetic of one read at a
     *  time (as the block renderer reads them): fewer instructions where
     *  several stages' samples overlap, the same bits. */
    [[gnu::always_inline]] static void BlendTwoStateGrid(const SplineTable* const* curves,
                                                         const SplineTable* const* currents, int32_t g, int32_t k,
                                                         double f, double s, const SplineTable::Position& pa,
                                                         const SplineTable::Position& pb, double* y,
                                                         double* current) noexcept
    {
        const __m128d weightK = _mm_set1_pd(1.0 - f), weightNext = _mm_set1_pd(f);
        const __m128d weightShift = _mm_set_pd(s, 1.0 - s);
        auto blend = [&](const SplineTable* const* t) {
            const __m128d atK = SplineTable::EvaluatePairAt(*t[k], pa, *t[g + k], pb);
            const __m128d atNext = SplineTable::EvaluatePairAt(*t[k + 1], pa, *t[g + k + 1], pb);
            // ((1 - s) p, s q), with p and q the state-blended curves down and up
            const __m128d pq =
                _mm_mul_pd(_mm_add_pd(_mm_mul_pd(weightK, atK), _mm_mul_pd(weightNext, atNext)), weightShift);
            return _mm_cvtsd_f64(_mm_add_sd(pq, _mm_unpackhi_pd(pq, pq)));
        };
        *y = blend(curves);
        *current = blend(currents);
    }

    static void GridPosition(double state, double origin, double step, int32_t count, int32_t* k, double* f) noexcept
    {
        GridPositionOf<false>(state, origin, 1.0 / step, count, k, f);
    }

    // Solvers (per sample; they read and write the solver voltages).
    double SolveCircuit0(double x) noexcept;
    double SolveNodes(int32_t circuit, double x, int32_t iterations) noexcept;
    double SolveReference(int32_t circuit, double x) noexcept;
    void CommitCaps(int32_t circuit) noexcept;
    void PlateAndGridCurrents(double* ip, double* ig) const noexcept;

    void UseResistances() noexcept;
    void UseConductances() noexcept;
    void FindOperatingPoint();
    void BuildInputTable();
    void BuildTables();
    void BuildSingleCurve(int32_t circuit);
    void BuildBlendCurves(int32_t circuit);
    void BuildStateGrid(int32_t circuit, double origin);
    void BuildTwoStateGrid(int32_t circuit, double step2);
    void BuildBilinearGrid();
    void DesignInputFilter();
    void DeleteAllTables() noexcept;
    /** Whether the runner's tables are in memory and share one grid:
     *  `check()` the first time after the tables changed, its kept answer
     *  after that. Tables leave memory and come back all together and keep
     *  their grids, so `first` tells whether they are in memory. */
    template <class Check>
    bool GridsShared(const SplineTable* first, Check check) noexcept
    {
        if (first == nullptr || !first->HasCoefficients())
            return false;
        if (gridVerdict_ < 0)
            gridVerdict_ = check() ? 1 : 0;
        return gridVerdict_ == 1;
    }
    bool TablesFitMode() const noexcept;
    /** The data file's header layout, one entry per header double: the
     *  member a slot holds, or null for the six table counts (slots 0 to 5,
     *  written from the counts) and the unused slot 8. Saving and loading
     *  both go through it. */
    std::array<double*, kHeaderDoubles> HeaderValueSlots() noexcept;
    double VmaxOfCathode(double floor) const noexcept;
    void UpdateRateTerms() noexcept;

    void RenderTables(const double* in, double* out, int32_t n) noexcept;
    void RenderBlend(const double* in, double* out, int32_t n) noexcept;
    void RenderStateGrid(const double* in, double* out, int32_t n) noexcept;
    void RenderTwoStateGrid(const double* in, double* out, int32_t n) noexcept;
    void RenderBilinearGrid(const double* in, double* out, int32_t n) noexcept;

    bool prototype_ = true;
    // Shared with the clones (a clone is a copy of its prototype).
    std::shared_ptr<SplineTable> inputTable_;
    SplineTableArray currentTables_;
    SplineTableArray gridTables_;
    SplineTableArray outputTables_;
    SplineTableArray curveTables_;
    int32_t gridTableCount_ = 0;
    int32_t outputTableCount_ = 0;
    int32_t curveTableCount_ = 0;
    int32_t currentTableCount_ = 0;
    int32_t curveGroupSize_ = 0;
    int32_t curveGroupOffset_ = 0;
    int32_t mode_;
    int32_t parameterCount_ = kParameterCount;
    std::string dataFilePath_;
    double sampleRate_;
    std::array<double, kParameterCount> parameters_{};
    std::array<double, kParameterCount> components_{};
    double capVoltage1_ = 0.0;
    double capVoltage2_ = 0.0;
    double capVoltage1Rest_ = 0.0;
    double capVoltage2Rest_ = 0.0;
    double gridVoltage_ = 0.0;
    double cathodeVoltage_ = 2.0;
    double plateVoltage_ = 228.0;
    double gridCathodeVoltage_ = 0.0;
    double plateCathodeVoltage_ = 0.0;
    double auxNodeVoltage_ = 228.0;
    double removeOffset_ = 1.0;
    double restCathodeVoltage_ = 0.0;
    double restOutput_ = 0.0;
    double state2GridOrigin_ = 0.0;
    double stateGridOrigin_ = 0.0;
    double stateGridStep_ = 1.0;
    double state2GridStep_ = 1.0;
    double smallSignalGain_ = 1.0;
    double restCathodeVoltage2_ = 2.0;
    double outputOffset_ = 0.0;
    double transconductance_ = 0.001;
    double plateConductance_ = 1e-6;
    double capacitanceGridCathode_ = 1.7e-12;
    double capacitanceGridPlate_ = 1.7e-12;
    double capacitancePlateCathode_ = 1.7e-12;
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double z1_ = 0.0, z2_ = 0.0;
    double stateScale_ = 0.0;
    double stateShift_ = 0.0;
    // capacitances times the sample rate (backward-Euler admittances)
    double c1fs_ = 0.0;
    double c2fs_ = 0.0;
    bool tablesReady_ = false;
    // Whether the tables the sample runner reads share one grid: -1 not yet
    // known. Checking means a pass over every table (over 1600 in the
    // largest mode), so it is done once for a set of tables; every place
    // that builds, loads or drops tables clears it.
    int8_t gridVerdict_ = -1;
    bool commitState_ = true;
    bool tablesSaved_ = false;
    bool building_ = false;
};
