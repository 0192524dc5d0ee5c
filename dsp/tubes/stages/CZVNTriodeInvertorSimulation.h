#pragma once
#include "CZVNAnalogSimulation.h"
#include "SplineTableArray.h"

#include "SplineTable.h"

#include <tnt/tnt_array2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SplineTable;
class DatFileEntry;

/** Phase inverter of the tube power amplifier: a long-tailed pair of two
 *  triodes with a common cathode resistor, driven at one grid through a
 *  coupling capacitor, the other grid held through a second capacitor. It
 *  gives two antiphase plate signals for the push-pull stage. A third-order
 *  input network in front carries the presence control.
 *
 *  The circuit is solved offline by Newton iteration into four families of
 *  spline tables indexed by the voltage on the second capacitor; per sample
 *  the stage filters its input, subtracts the feedback, blends two curves of
 *  each family and updates its two capacitor states.
 *
 *  Threads: a prototype is built, loaded and written on the thread that
 *  creates the stage library; a clone runs on its power amplifier's audio
 *  thread (`ProcessSample` is noexcept and allocates nothing). */
class CZVNTriodeInvertorSimulation : public CZVNAnalogSimulation {
public:
    /** Prototype at `sampleRate`; the system uses `variant` 2 only. */
    CZVNTriodeInvertorSimulation(double sampleRate, int variant);

    /** Clone: copies constants, states, curve grid, filter and presence of
     *  `prototype` and shares its tables (never rebuilds them). */
    CZVNTriodeInvertorSimulation(const CZVNTriodeInvertorSimulation& prototype);

    CZVNTriodeInvertorSimulation& operator=(const CZVNTriodeInvertorSimulation&) = delete;

    /** Lets go of the tables; they go with the last stage sharing them. */
    ~CZVNTriodeInvertorSimulation() override;

    /** Loads from the entry's file or builds from its 17 constants. True
     *  when the tables had to be built. */
    bool InitFromDataFile(double sampleRate, DatFileEntry entry);

    /** Reads `fileName` or, failing that, solves the operating point and
     *  builds the tables at 96000 Hz, then takes `sampleRate`. True when it
     *  had to build. */
    bool LoadOrBuild(const double* constants, double sampleRate, std::string fileName);

    /** New rate: integrator factors, input filter (states cleared). Nothing
     *  happens when the rate is the stored one. */
    void SetSampleRate(double rate);

    /** Presence input (1 - presence) of the input network; recomputes it. */
    void SetPresence(double value);

    /** One sample: input `x`, the amplifier's `feedback`; the two plate
     *  deviations from the operating point out. [audio thread] */
    void ProcessSample(double x, double& out1, double& out2, double feedback) noexcept;

    /** Whether the stage renders and every curve of its four families holds
     *  coefficients on one grid. [audio thread, once per block] */
    bool TablesShareOneGrid() const noexcept;

    /** `ProcessSample` of a stage whose `TablesShareOneGrid` holds: the same
     *  result, with the input placed on the grid once for all eight curves
     *  it reads. [audio thread] */
    [[gnu::always_inline]] void ProcessSampleOnOneGrid(double x, double& out1, double& out2, double feedback) noexcept;

    /** Takes variables, operating point and capacitor states back from the
     *  prototype and clears the input filter. */
    void RestoreStates() noexcept;

    /** Hands this clone's variables, operating point and capacitor states to
     *  its prototype (after a warm-up, so the prototype matches its file). */
    void CommitStatesToPrototype() noexcept;

    /** Writes header and tables to `fileName`, or the stage's own path when
     *  empty. False when the file cannot be opened or fully written. */
    bool WriteDataFile(std::string fileName);

    /** Reads header and tables; succeeds without reading when the tables are
     *  ready. Rejects (false, nothing changed) a missing, short, corrupt or
     *  implausible file. */
    bool ReadDataFile(std::string fileName);

    /** Sets the constants; with `rebuild` builds every table at the current
     *  rate from the operating point. */
    void BuildTables(const double* constants, bool rebuild);

    /** Transient circuit solve of `count` inputs (20 Newton iterations each);
     *  plate deviations from the operating point out. */
    void Solve(const double* x, double* out1, double* out2, int count);

    /** DC solve with zero input (capacitors carry no current): the stage's
     *  operating point. False when it does not converge. */
    bool SolveOperatingPoint();

    /** Designs the third-order input network at the current rate. */
    void ComputeInputFilter();

    /** Prototype tear-down: lets go of every table. */
    void FreeTables();

    bool IsTablesReady() const noexcept { return tablesReady_; }
    bool IsClone() const noexcept { return prototype_ != nullptr; }
    double GetSampleRate() const noexcept { return sampleRate_; }
    double GetCurveOrigin() const noexcept { return curveOrigin_; }
    int32_t GetCurveCount() const noexcept { return curveCount_; }
    double GetCapState1() const noexcept { return state_.capState1; }
    double GetCapState2() const noexcept { return state_.capState2; }
    /** Overrides both capacitor states (tests drive the lookup with it). */
    void SetCapStates(double cap1, double cap2) noexcept
    {
        state_.capState1 = cap1;
        state_.capState2 = cap2;
    }
    /** Operating point: 0 g1, 1 g2, 2 Vp1, 3 Vp2, 4 Vk, 5 Vt, 6 Vr. */
    double GetOperatingPoint(int i) const noexcept { return (i >= 0 && i < 8) ? state_.operatingPoint[i] : 0.0; }
    double GetPresenceInput() const noexcept { return presenceInput_; }
    double GetPresenceConductance() const noexcept { return presenceConductance_; }
    /** Input filter: gain, b1..b3, a1..a3 (index 0..6). */
    double GetInputFilterCoefficient(int i) const noexcept;
    const std::string& GetDataFilePath() const noexcept { return dataFilePath_; }
    /** Curve k of family f (0 plate 1, 1 plate 2, 2 and 3 capacitor currents). */
    const SplineTable* GetTable(int family, int32_t k) const noexcept;

private:
    /** The curve pair around the second capacitor's voltage: curve `i` and
     *  the weight `f` of curve i + 1, kept inside the family (beyond the
     *  built curves the outermost curve is used). */
    /** Blends curves i and i + 1 of each family with weight `f`, each
     *  curve read by `value` at the tube's present input, steps both
     *  capacitors and gives both outputs. */
    template <class Value>
    [[gnu::always_inline]] void StepCurves(int32_t i, double f, const Value& value, double& out1, double& out2) noexcept
    {
        const double g = 1.0 - f;
        const double p1 = g * value(*plateTables1_[i]) + f * value(*plateTables1_[i + 1]);
        const double p2 = g * value(*plateTables2_[i]) + f * value(*plateTables2_[i + 1]);
        const double c1 = g * value(*capCurrentTables1_[i]) + f * value(*capCurrentTables1_[i + 1]);
        const double c2 = g * value(*capCurrentTables2_[i]) + f * value(*capCurrentTables2_[i + 1]);
        state_.capState1 += kCap1_ * c1;
        state_.capState2 += kCap2_ * c2;
        out1 = p1 - state_.operatingPoint[2];
        out2 = p2 - state_.operatingPoint[3];
    }
    [[gnu::always_inline]] void CurvePosition(int32_t& i, double& f) const noexcept
    {
        const double position = state_.capState2 - curveOrigin_;
        i = 0;
        f = 0.0;
        if (position >= static_cast<double>(curveCount_ - 1)) {
            i = curveCount_ - 2;
            f = 1.0;
        } else if (position > 0.0) {
            i = static_cast<int32_t>(position);
            f = position - i;
        }
    }
    /** Node voltages, operating point and capacitor states: the 21 doubles
     *  that the data file and `RestoreStates` carry, in that order. */
    struct States {
        double variables[10];
        double operatingPoint[8];
        double capState1;
        double capState2;
        double auxState;
    };
    enum Var { kA = 0, kG1, kG2, kVp1, kVp2, kVk, kVt, kVr, kNinth };

    void Residuals(double x, const double* v, bool dc, double* f) const noexcept;
    /** One Newton step; false when it moved no variable (it then stays
     *  where it is, and so would every further step). */
    bool NewtonIteration(double x, bool dc);
    void SetVariablesToOperatingPoint() noexcept;
    void DeleteOwnedTables();
    double GridCurrent(double v) const noexcept;

    bool tablesReady_ = false;
    double presenceInput_ = 0.0001;
    std::string dataFilePath_;
    CZVNTriodeInvertorSimulation* prototype_ = nullptr;
    int32_t variant_ = 2;
    double g_[10] = {};
    double presenceConductance_ = 0.0;
    double presenceResistor_ = 0.0;
    double presenceConductanceFixed_ = 0.0;
    double g10_ = 0.0;
    double supplyVoltage_ = 0.0;
    double capacitance1_ = 0.0;
    double capacitance2_ = 0.0;
    double inputNetworkValue1_ = 0.0;
    double inputNetworkValue2_ = 0.0;
    States state_ = {};
    double sweepFlag_ = 1.0;
    double curveOrigin_ = 0.0, curveEnd_ = 0.0, curveStep_ = 1.0;
    int32_t curveCount_ = 0;
    double grid2Origin_ = 0.0, grid2End_ = 0.0, grid2Step_ = 0.0;
    int32_t grid2Count_ = 0;
    double referenceVoltage_ = 0.0;
    double kCap1_ = 0.0, kCap2_ = 0.0, kInput_ = 0.0;
    double sampleRate_ = 0.0;
    // What the input network was last designed from: the power amplifier
    // sets the presence every sample, and the design is redone only when
    // one of these differs.
    // (compared bit for bit: a zero of the other sign is another input)
    struct InputFilterKey {
        double presenceInput, presenceResistor, value1, value2, rate;
    };
    InputFilterKey inputFilterKey_ = {};
    bool inputFilterKnown_ = false;
    // Shared with the clones.
    std::shared_ptr<SplineTable> sweepTable_;
    SplineTableArray plateTables1_;
    SplineTableArray plateTables2_;
    SplineTableArray capCurrentTables1_;
    SplineTableArray capCurrentTables2_;
    int32_t tableCounts_[5] = {};
    // Two arrays of `extraCount_` doubles that variant 0 keeps in its file.
    int32_t extraCount_ = 0;
    std::vector<double> extra1_;
    std::vector<double> extra2_;
    double inputGain_ = 0.0, inputB1_ = 0.0, inputB2_ = 0.0, inputB3_ = 0.0;
    double inputA1_ = 0.0, inputA2_ = 0.0, inputA3_ = 0.0;
    double inputState1_ = 0.0, inputState2_ = 0.0, inputState3_ = 0.0;
    TNT::Array2D<double> jacobian_;
    TNT::Array2D<double> residual_;
    TNT::Array2D<double> step_;
};

// Defined here so that the power amplifier's block loops inline it.
inline void CZVNTriodeInvertorSimulation::ProcessSampleOnOneGrid(double x, double& out1, double& out2,
                                                                 double feedback) noexcept
{
    const double u = inputGain_ * x;
    const double y = inputState1_ + u;
    inputState1_ = inputB1_ * u - inputA1_ * y + inputState2_;
    inputState2_ = inputB2_ * u - inputA2_ * y + inputState3_;
    inputState3_ = inputB3_ * u - inputA3_ * y;
    const double d = y - feedback;

    int32_t i;
    double f;
    CurvePosition(i, f);
    const SplineTable::Position p = plateTables1_[0]->Locate(d - state_.capState1);
    StepCurves(
        i, f, [&p](const SplineTable& t) { return t.EvaluateAt(p); }, out1, out2);
}
