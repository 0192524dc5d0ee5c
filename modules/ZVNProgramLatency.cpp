/*
 * Collects the plug-in units of a program's active chains, grouped by chain kind, and sums their
 * reported latencies on request. Holding the units by shared pointer lets Frames query them later.
 * Null chains, inactive chains and null units are skipped.
 */
#include "ZVNProgramLatency.h"

#include "CZVNChain.h"
#include "CZVNChainContent.h"
#include "CZVNChains.h"
#include "CZVNProgram.h"
#include "IZVNAudioPlugIn.h"

#include <algorithm>

ZVNProgramLatency::ZVNProgramLatency(const CZVNProgram& program)
{
    const auto chains = program.GetChains();
    if (!chains)
        return;
    for (const auto& [id, chain] : chains->GetChains()) {
        if (!chain || !chain->IsActive())
            continue;
        Chain units;
        if (const auto contents = chain->GetContents())
            for (const auto& [index, unit] : contents->GetUnits())
                if (unit)
                    units.push_back(unit);
        // GetKind must be 0, 1 or 2 to index kinds_. A chain without contents adds an empty series
        // of latency 0.
        kinds_[size_t(chain->GetKind())].push_back(std::move(units));
    }
}

int64_t ZVNProgramLatency::Frames() const
{
    int64_t total = 0;
    // Example: input chains of 64 and 128, a group of 0 and an output of 32 give 128 + 0 + 32 =
    // 160.
    for (const auto& chains : kinds_) {
        int64_t longest = 0;
        for (const auto& units : chains) {
            int64_t sum = 0;
            for (const auto& unit : units)
                sum += unit->GetLatency();
            longest = std::max(longest, sum);
        }
        total += longest;
    }
    return total;
}
