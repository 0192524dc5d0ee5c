#pragma once
#include "CZVNDSPAlgInterface.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

/**
 * Algorithm base that reports state to the editor: whether the gate is
 * closed, whether that state flipped since the editor last looked, and which
 * parameters the algorithm changed by itself (for example at the end of a
 * learn run).
 *
 * Threads: the audio thread writes the state and notes changed ids; the
 * editor reads and takes them from the main thread. All of it is lock-free
 * and allocation-free (changed ids are kept as a set of ids 0..63).
 */
class CZVNParRelations : public CZVNDSPAlgInterface {
public:
    CZVNParRelations(double sampleRate, uint32_t blockLength);
    ~CZVNParRelations() override;

    /** Empty text. */
    std::string GetInfoText() const override;

    /** [any thread] Notes that the algorithm changed the parameter `id`
     *  (0..63; others are not noted); an id already noted stays once. */
    void NoteChangedParameter(int32_t id) noexcept;
    /** [main thread] The ids noted since the last call, ascending; clears them. */
    std::vector<int32_t> TakeChangedParameters();
    /** [any thread] Whether any id is noted. */
    bool HasChangedParameters() const noexcept;

    /** [any thread] Gate state: true while closed. */
    bool GetGateState() const noexcept { return gateState.load(std::memory_order_acquire); }
    /** [main thread] Whether the gate state flipped since the last call; clears it. */
    bool TakeStateChanged() noexcept { return stateChanged.exchange(false, std::memory_order_acq_rel); }

protected:
    /** [audio thread] Records a new gate state and flags the change. */
    void SetGateState(bool closed) noexcept;

    /** The bypass flag as it was at construction. */
    bool InitialBypass() const noexcept { return bypassAtConstruction; }

private:
    bool bypassAtConstruction;
    std::atomic<bool> gateState{false};
    std::atomic<bool> stateChanged{false};
    std::atomic<uint64_t> changedIds{0};
};
