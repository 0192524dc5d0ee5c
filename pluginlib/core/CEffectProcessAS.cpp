/*
 * Runs the offline render on 48 input and 48 output connection records that the shared connection
 * helpers fill, where channel n is record n - 1. Initialize runs the base first, then the
 * product's InitializeHook.
 */
#include "CEffectProcessAS.h"

#include <algorithm>

#include "CAdaptorPlugIn.h"

CEffectProcessAS::CEffectProcessAS() = default;

// The adaptor is always this instance's own: it is freed with it, whatever
// the type word says.
CEffectProcessAS::~CEffectProcessAS()
{
    delete adaptor;
}

int32_t CEffectProcessAS::CreateAdaptor(const intptr_t record[5])
{
    return MakeAdaptor(record, nullptr, adaptor);
}

intptr_t* CEffectProcessAS::GetInputConnection(int32_t i) const
{
    // Indexes are 0-based here; any index outside 0..47 gives null.
    return i >= 0 && i < kConnections ? reinterpret_cast<intptr_t*>(inputConnections[i]) : nullptr;
}

intptr_t* CEffectProcessAS::GetOutputConnection(int32_t i) const
{
    return i >= 0 && i < kConnections ? reinterpret_cast<intptr_t*>(outputConnections[i]) : nullptr;
}

int32_t CEffectProcessAS::Initialize()
{
    CEffectProcess::Initialize();
    InitializeHook();
    return 0;
}

int32_t CEffectProcessAS::CopyOfflineConnectionWords()
{
    const intptr_t* first = GetInputConnection(0);
    uint16_t outputs = 0;
    GetNumOutputs(&outputs);
    if (first == nullptr)
        return 0;
    // Copies the two words of the first input record into each output record, up to the output
    // count capped at 48. Nothing happens without a first input.
    for (int32_t j = 0; j < std::min<int32_t>(outputs, kConnections); ++j) {
        if (intptr_t* out = GetOutputConnection(j)) {
            out[kConnWord6] = first[kConnWord6];
            out[kConnWord7] = first[kConnWord7];
        }
    }
    return 0;
}

// Both this call and RenderBlock add to the caller's running total, passing the bypass state
// stored by StoreBypassed.
int32_t CEffectProcessAS::AddOfflineFrameCount(int32_t* frames)
{
    *frames += OfflineFrameCount(bypassed);
    return 0;
}

int32_t CEffectProcessAS::RenderBlock(int32_t* frames)
{
    *frames += RenderOffline(bypassed);
    return 0;
}
