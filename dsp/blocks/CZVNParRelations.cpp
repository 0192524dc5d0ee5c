/*
 * Keeps the editor-facing state in atomics: changed parameter ids as bits of one 64-bit word, set
 * by fetch_or and drained by exchange, plus the gate state and a changed flag.
 */
#include "CZVNParRelations.h"

CZVNParRelations::CZVNParRelations(double sampleRate, uint32_t blockLength)
    : CZVNDSPAlgInterface(sampleRate, blockLength), bypassAtConstruction(IsBypassed())
{
}

CZVNParRelations::~CZVNParRelations() = default;

std::string CZVNParRelations::GetInfoText() const
{
    return std::string();
}

void CZVNParRelations::NoteChangedParameter(int32_t id) noexcept
{
    // Ids outside 0..63 have no bit in the word and are dropped.
    if (id < 0 || id > 63)
        return;
    changedIds.fetch_or(uint64_t(1) << id, std::memory_order_acq_rel);
}

std::vector<int32_t> CZVNParRelations::TakeChangedParameters()
{
    // Reading and clearing in one step means a concurrently noted id lands in this call or the
    // next.
    const uint64_t bits = changedIds.exchange(0, std::memory_order_acq_rel);
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < 64; ++id) {
        if (bits & (uint64_t(1) << id))
            ids.push_back(id);
    }
    return ids;
}

bool CZVNParRelations::HasChangedParameters() const noexcept
{
    return changedIds.load(std::memory_order_acquire) != 0;
}

void CZVNParRelations::SetGateState(bool closed) noexcept
{
    gateState.store(closed, std::memory_order_release);
    stateChanged.store(true, std::memory_order_release);
}
