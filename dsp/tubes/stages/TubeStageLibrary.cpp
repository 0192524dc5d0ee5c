/*
 * Builds and owns one prototype per tube stage, keyed by catalogue index, and tracks which model
 * slots keep the triode tables in memory. The constructor reads the catalogue, sets up the
 * inverter and both push-pull stages (warming the three up together through a power-amp object
 * when any of them built), then the seven triodes, warming up and saving those that built. Three
 * sets record the outcome: built_, unsaved_ and fileBacked_, and only the last decides which
 * triodes may release their tables. Per-slot use counts are raised and lowered per instance and
 * applied by UpdateTableUse, which loads or releases tables through SetStageTablesLoaded.
 */
#include "TubeStageLibrary.h"

#include "CZVNDatCatalogue.h"
#include "CZVNTriodeInvertorSimulation.h"
#include "CZVNTriodeSimulation.h"
#include "CZVNTubePowerAmps.h"
#include "PushPullStage.h"

#include <algorithm>
#include <vector>

namespace {

// Every prototype that builds does so at this rate; the warm-up below runs 256 blocks of 2048
// samples, 524288 samples or about 5.46 s at this rate.
constexpr double kBuildRate = 96000.0;
constexpr int kWarmUpBlock = 2048;
constexpr int kWarmUpBlocks = 256;

} // namespace

TubeStageLibrary::TubeStageLibrary(const std::string& dataFolder) : dataFolder_(dataFolder)
{
    {
        // The catalogue object lives only in this scope; its entries are kept in catalogue_, whose
        // at() calls below throw std::out_of_range for an index the catalogue lacks.
        CZVNDatCatalogue catalogue(dataFolder);
        catalogue_ = catalogue.GetEntries();
    }
    // One entry per model slot, all starting at 0: no slot in use and none marked loaded.
    tablesLoaded_.assign(static_cast<size_t>(modelSlotCount_), 0);
    modelUseCount_.assign(static_cast<size_t>(modelSlotCount_), 0);

    auto inverter = std::make_unique<CZVNTriodeInvertorSimulation>(kBuildRate, 2);
    // A true return puts the index in built_; the prototype is kept in the map either way, so
    // GetInverterStage finds it whether or not it built.
    if (inverter->InitFromDataFile(kBuildRate, catalogue_.at(kInverterIndex)))
        built_.insert(kInverterIndex);
    inverterStages_[kInverterIndex] = std::move(inverter);

    for (int32_t index : {kPushPullIndex1, kPushPullIndex2}) {
        auto stage = std::make_unique<PushPullStage>(kBuildRate);
        if (stage->InitFromDataFile(1, kBuildRate, catalogue_.at(index)))
            built_.insert(index);
        pushPullStages_[index] = std::move(stage);
    }

    // The power section's stages settle together, so any one of them that
    // had to build sends all three through a warm-up before they are saved.
    if (built_.count(kInverterIndex) || built_.count(kPushPullIndex1) || built_.count(kPushPullIndex2)) {
        CZVNTubePowerAmps warmUp(*this, dataFolder);
        warmUp.SetSampleRate(kBuildRate);
        // A failed save marks as unsaved only those of the three that built; stages that loaded
        // their files are left out.
        if (!warmUp.WarmUpAndSaveData())
            for (int32_t index : {kInverterIndex, kPushPullIndex1, kPushPullIndex2})
                if (built_.count(index))
                    unsaved_.insert(index);
    }

    bool anyTriodeBuilt = false;
    for (int32_t index = 0; index < kTriodeCount; ++index) {
        // The mode comes from kTriodeModes by position, so indices 3 and 4 share mode 9; a triode
        // that did not build is recorded as file-backed, which lets it release and reload its
        // tables later.
        auto stage = std::make_unique<CZVNTriodeSimulation>(kTriodeModes[index], kBuildRate);
        if (stage->InitFromDataFile(kBuildRate, catalogue_.at(index))) {
            built_.insert(index);
            anyTriodeBuilt = true;
        } else {
            fileBacked_.insert(index);
        }
        triodeStages_[index] = std::move(stage);
    }
    // ApplyModelUse runs only inside WarmUpAndSaveTubeStages, so when every triode loaded from its
    // file the slots' loaded flags stay 0 until the first UpdateTableUse.
    if (anyTriodeBuilt)
        WarmUpAndSaveTubeStages();
}

TubeStageLibrary::~TubeStageLibrary()
{
    // Each stage frees its tables before the map destroys it, triodes first, then push-pull, then
    // the inverter.
    for (auto& [index, stage] : triodeStages_)
        if (stage)
            stage->FreeTables();
    triodeStages_.clear();
    for (auto& [index, stage] : pushPullStages_)
        if (stage)
            stage->FreeTables();
    pushPullStages_.clear();
    for (auto& [index, stage] : inverterStages_)
        if (stage)
            stage->FreeTables();
    inverterStages_.clear();
}

std::vector<int32_t> TubeStageLibrary::StageIndices()
{
    return {kInverterIndex, kPushPullIndex1, kPushPullIndex2, 0, 1, 2, 3, 4, 5, 6};
}

void TubeStageLibrary::SetStageTablesLoaded(bool load)
{
    // The call carries no slot: one flag applies to every file-backed triode at once.
    for (int32_t index = 0; index < kTriodeCount; ++index) {
        // A stage without a file it can reload from keeps its built tables:
        // releasing them would leave it rendering placeholders.
        if (!fileBacked_.count(index))
            continue;
        auto it = triodeStages_.find(index);
        if (it != triodeStages_.end() && it->second)
            it->second->SetTablesLoaded(load);
    }
}

void TubeStageLibrary::WarmUpAndSaveTubeStages()
{
    std::vector<double> block(kWarmUpBlock);
    for (int32_t index = 0; index < kTriodeCount; ++index) {
        auto it = triodeStages_.find(index);
        // Only stages that built hold their tables here; a stage loaded from
        // its file has released tables and a complete file already.
        if (it == triodeStages_.end() || !it->second || !built_.count(index) || fileBacked_.count(index))
            continue;
        CZVNTriodeSimulation& stage = *it->second;
        for (int n = 0; n < kWarmUpBlocks; ++n) {
            // The block is both input and output, so it is refilled with zeros before each pass
            // and the stage only ever runs on silence.
            std::fill(block.begin(), block.end(), 0.0);
            stage.ProcessBlock(block.data(), block.data(), kWarmUpBlock);
        }
        // A successful save makes the stage file-backed, so a later release may drop its tables; a
        // failed one keeps them in memory and lists the stage in unsaved_.
        if (stage.SaveData(""))
            fileBacked_.insert(index);
        else
            unsaved_.insert(index);
    }
    // Forced, so every slot's flag is rewritten and the newly file-backed stages are released or
    // reloaded to match current use.
    ApplyModelUse(true);
}

void TubeStageLibrary::ApplyModelUse(bool force)
{
    // Slot 0 is never applied, though its count moves with the others, so with two slots only slot
    // 1 decides. Example: RaiseModelUse takes slot 1 from 0 to 1 while its flag is 0, so tables
    // load and the flag becomes 1; LowerModelUse back to 0 then releases them.
    for (int32_t slot = 1; slot < modelSlotCount_; ++slot) {
        const bool inUse = modelUseCount_[static_cast<size_t>(slot)] != 0;
        const bool loaded = tablesLoaded_[static_cast<size_t>(slot)] != 0;
        if (force || inUse != loaded) {
            tablesLoaded_[static_cast<size_t>(slot)] = inUse ? 1 : 0;
            SetStageTablesLoaded(inUse);
        }
    }
}

void TubeStageLibrary::UpdateTableUse()
{
    ApplyModelUse(false);
}

void TubeStageLibrary::RaiseModelUse()
{
    // Every slot, slot 0 included, counts each new instance; nothing loads until UpdateTableUse.
    for (int32_t& count : modelUseCount_)
        ++count;
}

void TubeStageLibrary::LowerModelUse()
{
    // Counts already at 0 stay there, so extra lowering never goes negative.
    for (int32_t& count : modelUseCount_)
        if (count > 0)
            --count;
}

int32_t TubeStageLibrary::GetModelUseCount(int32_t slot) const noexcept
{
    return (slot >= 0 && slot < modelSlotCount_) ? modelUseCount_[static_cast<size_t>(slot)] : 0;
}

void TubeStageLibrary::SetModelUseCount(int32_t slot, int32_t count) noexcept
{
    // Out-of-range slots are ignored and negative counts stored as 0; tables follow only at the
    // next UpdateTableUse.
    if (slot >= 0 && slot < modelSlotCount_)
        modelUseCount_[static_cast<size_t>(slot)] = count < 0 ? 0 : count;
}

bool TubeStageLibrary::IsTablesLoaded(int32_t slot) const noexcept
{
    return slot >= 0 && slot < modelSlotCount_ && tablesLoaded_[static_cast<size_t>(slot)] != 0;
}

CZVNTriodeSimulation* TubeStageLibrary::GetTriodeStage(int32_t index) const noexcept
{
    auto it = triodeStages_.find(index);
    // The library keeps ownership; the pointer stays valid until the library is destroyed.
    return it == triodeStages_.end() ? nullptr : it->second.get();
}

CZVNTriodeInvertorSimulation* TubeStageLibrary::GetInverterStage(int32_t index) const noexcept
{
    auto it = inverterStages_.find(index);
    return it == inverterStages_.end() ? nullptr : it->second.get();
}

PushPullStage* TubeStageLibrary::GetPushPullStage(int32_t index) const noexcept
{
    auto it = pushPullStages_.find(index);
    return it == pushPullStages_.end() ? nullptr : it->second.get();
}
