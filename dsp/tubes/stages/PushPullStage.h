#pragma once
#include "SplineTable.h"
#include "SplineTableArray.h"

#include <tnt/tnt_array2d.h>

#include <cstdint>
#include <memory>
#include <string>

class SplineTable;
class DatFileEntry;

/** Push-pull pentode output stage of the tube power amplifier.
 *
 *  Two pentodes (or pairs, by tube type) in push-pull, each driven by one of
 *  the phase inverter's outputs, share one supply node that sags under load.
 *  The circuit is solved offline (Newton iteration) into spline tables; per
 *  sample the stage only evaluates tables and updates three integrator
 *  states. A prototype builds or reads its tables; clones share them
 *  read-only (the tables go with the last stage sharing them).
 *
 *  Threads: a prototype is built, loaded and written on the thread that
 *  creates the stage library. A clone runs on the audio thread of its power
 *  amplifier; `ProcessSample` is noexcept and allocates nothing. */
class PushPullStage {
public:
    /** Prototype at `sampleRate`: no tables, initial solver guesses
     *  (grids 0 V, plates 250 V, screens and supply node 500 V). */
    explicit PushPullStage(double sampleRate);

    /** Clone: copies constants and states of `prototype` and shares its
     *  tables (never rebuilds them). A clone never solves. */
    PushPullStage(const PushPullStage& prototype);

    PushPullStage& operator=(const PushPullStage&) = delete;

    /** Lets go of the tables; they go with the last stage sharing them. */
    ~PushPullStage();

    /** Loads the stage from the catalogue entry's file or builds it: the
     *  entry's first ten constants are R0..R5, nominal supply, grid bias,
     *  coupling and supply capacitance. True when the tables had to be built. */
    bool InitFromDataFile(int tubeType, double sampleRate, DatFileEntry entry);

    /** Reads `fileName` or, failing that, builds at 96000 Hz and derives the
     *  constants at `sampleRate`. True when it had to build. */
    bool LoadOrBuild(const double* constants, int tubeType, double sampleRate, std::string fileName);

    /** Stores the rate and the two integrator factors; no table work. */
    void SetSampleRate(double rate) noexcept;

    /** One sample: the two phase-split drive voltages in, the difference of
     *  the two plate voltages out. [audio thread] */
    double ProcessSample(double drive1, double drive2) noexcept;

    /** Whether the stage renders, its two grid curves share one grid and its
     *  plate and supply curves another, all holding coefficients. [audio
     *  thread, once per block] */
    bool TablesShareGrids() const noexcept;

    /** `ProcessSample` of a stage whose `TablesShareGrids` holds: the same
     *  result, with each voltage placed once for the curves that read it.
     *  [audio thread] */
    [[gnu::always_inline]] double ProcessSampleOnSharedGrids(double drive1, double drive2) noexcept;

    /** Takes the operating-point states back from the prototype. */
    void RestoreStates() noexcept;

    /** Hands this clone's states to its prototype, so that the prototype
     *  starts where a warmed-up clone ended (and where its saved file starts). */
    void CommitStatesToPrototype() noexcept;

    /** Writes header and tables to `fileName`, or to the stage's own path
     *  when empty. False when the file cannot be opened or written. */
    bool WriteDataFile(std::string fileName);

    /** Reads header and tables. Succeeds without reading when the tables are
     *  ready. Rejects (false, nothing changed) a missing, short, corrupt or
     *  implausible file. */
    bool ReadDataFile(std::string fileName);

    /** Prototype tear-down: lets go of the tables. */
    void FreeTables();

    /** Pentode constants of tube type 0..4; any other value changes nothing. */
    void SetTubeType(int tubeType) noexcept;

    /** Derives the constants; with `rebuild` also solves the circuit and
     *  builds every table at the current rate. */
    void BuildTables(const double* constants, bool rebuild);

    /** Grid-network solve for input `x` (20 Newton iterations, Cramer). */
    double Solve(double input);

    /** Output-network solve without the supply capacitor; stores the
     *  solution as the operating point. */
    void SolveOutputDC(double grid1, double grid2);

    /** Output-network solve with the supply capacitor (backward Euler from
     *  the current supply voltage). */
    void SolveOutput(double grid1, double grid2);

    /** Koren pentode plate current with this stage's tube constants. */
    double PentodePlateCurrent(double ep, double eg1, double eg2) const noexcept;
    /** Screen current. */
    double ScreenCurrent(double eg1, double eg2) const noexcept;

    bool IsTablesReady() const noexcept { return tablesReady_; }
    bool IsClone() const noexcept { return prototype_ != nullptr; }
    int32_t GetTableCount() const noexcept { return tableCount_; }
    int GetTubeType() const noexcept { return tubeType_; }
    double GetSampleRate() const noexcept { return sampleRate_; }
    double GetSupplyVoltage() const noexcept { return supplyVoltage_; }
    double GetSupplyNominal() const noexcept { return supplyNominal_; }
    double GetBiasVoltage() const noexcept { return biasVoltage_; }
    double GetCouplingState1() const noexcept { return couplingState1_; }
    double GetCouplingState2() const noexcept { return couplingState2_; }
    /** Sets the supply node voltage (tests and the warm-up use it). */
    void SetSupplyVoltage(double v) noexcept { supplyVoltage_ = v; }
    /** Solver variable i of the current block (0..10: a, a', b, b', c, c',
     *  Vp1, Vp2, Vs1, Vs2, Vn) or of the operating point (11..21). */
    double GetSolverValue(int i) const noexcept { return (i >= 0 && i < 22) ? solverState_[i] : 0.0; }
    /** The tables: plate 1 / plate 2 / supply of level 0 or 1. */
    const SplineTable* GetPlateTable1(int level) const noexcept;
    const SplineTable* GetPlateTable2(int level) const noexcept;
    const SplineTable* GetSupplyTable(int level) const noexcept;
    const SplineTable* GetGridVoltageTable() const noexcept { return gridVoltageTable_.get(); }
    const SplineTable* GetTubeGridTable() const noexcept { return tubeGridTable_.get(); }
    const std::string& GetDataFilePath() const noexcept { return dataFilePath_; }

private:
    static constexpr int kBlock = 11;
    enum Slot { kA = 0, kA2, kB, kB2, kC, kC2, kVp1, kVp2, kVs1, kVs2, kVn };

    void OutputResiduals(const double* v, double g1, double g2, bool withCapacitor, double* f) const noexcept;
    void SolveOutputNetwork(double grid1, double grid2, bool withCapacitor);
    double GridCurrent(double c) const noexcept;
    void DeleteOwnedTables();

    std::string dataFilePath_;
    bool tablesReady_ = false;
    PushPullStage* prototype_ = nullptr;
    double sampleRate_ = 96000.0;
    double couplingCapacitance_ = 0.0;
    double supplyCapacitance_ = 0.0;
    double gridCapState_ = 0.0;
    double couplingState1_ = 0.0;
    double couplingState2_ = 0.0;
    double supplyVoltage_ = 0.0;
    double g_[6] = {};
    double supplyNominal_ = 0.0;
    double biasVoltage_ = 0.0;
    double tubeFactor_ = 1.0;
    double solverState_[22] = {};
    double mu_ = 8.7, ex_ = 1.35, kg1_ = 1460.0, kg2_ = 4500.0, kp_ = 48.0, kvb_ = 12.0;
    TNT::Array2D<double> jacobian_;
    TNT::Array2D<double> residual_;
    TNT::Array2D<double> step_;
    // Shared with the clones.
    SplineTableArray plateTables1_;
    SplineTableArray plateTables2_;
    SplineTableArray supplyTables_;
    int32_t tableCount_ = 0;
    int tubeType_ = 0;
    std::shared_ptr<SplineTable> gridVoltageTable_;
    std::shared_ptr<SplineTable> tubeGridTable_;
    double k1_ = 0.0;
    double k2_ = 0.0;
};

// Defined here so that the power amplifier's block loops inline it.
inline double PushPullStage::ProcessSampleOnSharedGrids(double drive1, double drive2) noexcept
{
    const double tf = tubeFactor_;
    const double in1 = drive1 + couplingState1_;
    const SplineTable::Position g1 = gridVoltageTable_->Locate(in1);
    const double b1 = gridVoltageTable_->EvaluateAt(g1);
    const double c1 = tubeGridTable_->EvaluateAt(g1);
    couplingState1_ += (-(b1 - biasVoltage_) * g_[1] - (b1 - c1) * tf * g_[2]) * k1_;

    const double in2 = drive2 + couplingState2_;
    const SplineTable::Position g2 = gridVoltageTable_->Locate(in2);
    const double b2 = gridVoltageTable_->EvaluateAt(g2);
    const double c2 = tubeGridTable_->EvaluateAt(g2);
    couplingState2_ += (-(b2 - biasVoltage_) * g_[1] - (b2 - c2) * tf * g_[2]) * k1_;

    const double t = (supplyVoltage_ - (supplyNominal_ - 200.0)) / 200.0;
    const SplineTable::Position q1 = plateTables1_[0]->Locate(c1);
    const SplineTable::Position q2 = plateTables1_[0]->Locate(c2);
    const double p1 = t * plateTables1_[0]->EvaluateAt(q1) + (1.0 - t) * plateTables1_[1]->EvaluateAt(q1);
    supplyVoltage_ += (t * supplyTables_[0]->EvaluateAt(q1) + (1.0 - t) * supplyTables_[1]->EvaluateAt(q1)) * k2_;
    const double p2 = t * plateTables2_[0]->EvaluateAt(q2) + (1.0 - t) * plateTables2_[1]->EvaluateAt(q2);
    return p1 - p2;
}
