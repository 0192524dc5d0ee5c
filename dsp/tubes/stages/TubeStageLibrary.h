#pragma once
#include "DatFileEntry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CZVNTriodeInvertorSimulation;
class CZVNTriodeSimulation;
class PushPullStage;

/** One prototype of every tube stage the amplifier uses, each tied to its
 *  tube data file: seven triode stages (catalogue entries 0 to 6), the phase
 *  inverter (32) and two push-pull stages (37, 38).
 *
 *  At creation each prototype loads its file or, when the file is missing
 *  or rejected, builds its tables at 96000 Hz; every stage that had to build
 *  is warmed up and its file written. Amplifier instances render with clones
 *  that share the prototypes' tables read-only. The triode stages' table
 *  coefficients stay in memory only while a model slot is in use, and are
 *  reloaded from their files when it is used again; a stage whose file could
 *  not be written keeps its built tables in memory instead.
 *
 *  Threads: [main thread] for everything. Loading or releasing tables
 *  (`SetStageTablesLoaded`, `UpdateTableUse`) must not overlap rendering
 *  with clones of the triode stages. */
class TubeStageLibrary {
public:
    static constexpr int32_t kInverterIndex = 32;
    static constexpr int32_t kPushPullIndex1 = 37;
    static constexpr int32_t kPushPullIndex2 = 38;
    static constexpr int32_t kTriodeCount = 7;
    /** Stage mode of triode prototype 0..6. */
    static constexpr int32_t kTriodeModes[kTriodeCount] = {15, 17, 11, 9, 9, 3, 1};

    /** Loads or builds every prototype from the data folder (a path ending
     *  with a separator; file paths are folder + file name). */
    explicit TubeStageLibrary(const std::string& dataFolder);
    ~TubeStageLibrary();
    TubeStageLibrary(const TubeStageLibrary&) = delete;
    TubeStageLibrary& operator=(const TubeStageLibrary&) = delete;

    /** Loads (true) or releases (false) the coefficients of the triode
     *  prototypes 0 to 6 from / to their files. Stages without a usable file
     *  keep their tables. The inverter and push-pull stages keep theirs. */
    void SetStageTablesLoaded(bool load);

    /** Warms up every triode prototype that had to build (its tables are in
     *  memory), writes its file, then applies the model slots' use. */
    void WarmUpAndSaveTubeStages();

    /** For model slots 1 .. count - 1: loads the tables when a slot's use
     *  count left 0, releases them when it returned to 0. */
    void UpdateTableUse();

    /** Raises every slot's use count by one (a new amplifier instance). */
    void RaiseModelUse();
    /** Lowers every slot's use count by one, not below 0. */
    void LowerModelUse();
    int32_t GetModelSlotCount() const noexcept { return modelSlotCount_; }
    int32_t GetModelUseCount(int32_t slot) const noexcept;
    void SetModelUseCount(int32_t slot, int32_t count) noexcept;
    /** Whether the slot's triode tables are in memory. */
    bool IsTablesLoaded(int32_t slot) const noexcept;

    /** The prototype at a catalogue index, or null when there is none. */
    CZVNTriodeSimulation* GetTriodeStage(int32_t index) const noexcept;
    CZVNTriodeInvertorSimulation* GetInverterStage(int32_t index) const noexcept;
    PushPullStage* GetPushPullStage(int32_t index) const noexcept;

    /** The catalogue copy (entry index to file entry). */
    const std::map<int32_t, DatFileEntry>& GetCatalogue() const noexcept { return catalogue_; }

    /** Catalogue indices of the stages that had to build at creation. */
    const std::set<int32_t>& GetBuiltStages() const noexcept { return built_; }
    /** Catalogue indices of built stages whose file could not be written. */
    const std::set<int32_t>& GetUnsavedStages() const noexcept { return unsaved_; }
    /** Catalogue indices of every stage this library uses, in file order. */
    static std::vector<int32_t> StageIndices();

private:
    void ApplyModelUse(bool force);

    std::vector<uint8_t> tablesLoaded_;
    std::vector<int32_t> modelUseCount_;
    int32_t modelSlotCount_ = 2;
    std::map<int32_t, DatFileEntry> catalogue_;
    std::map<int32_t, std::unique_ptr<CZVNTriodeInvertorSimulation>> inverterStages_;
    std::map<int32_t, std::unique_ptr<PushPullStage>> pushPullStages_;
    std::map<int32_t, std::unique_ptr<CZVNTriodeSimulation>> triodeStages_;
    std::set<int32_t> built_;
    std::set<int32_t> unsaved_;
    /** Triode stages whose tables can be reloaded from their file. */
    std::set<int32_t> fileBacked_;
    std::string dataFolder_;
};
