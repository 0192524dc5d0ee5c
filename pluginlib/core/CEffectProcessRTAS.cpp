#include "CEffectProcessRTAS.h"

#include <algorithm>

#include "CAdaptorPlugIn.h"

CEffectProcessRTAS::CEffectProcessRTAS() = default;

CEffectProcessRTAS::~CEffectProcessRTAS()
{
    delete adaptor;
    FreeArrays();
}

void CEffectProcessRTAS::FreeArrays()
{
    delete[] inputBuffers;
    delete[] outputBuffers;
    delete[] inputConnections;
    delete[] outputConnections;
    inputBuffers = outputBuffers = nullptr;
    inputConnections = outputConnections = nullptr;
}

void CEffectProcessRTAS::SetChannelCapacity(uint32_t n)
{
    if (initialised == 0)
        capacity = n;
}

int32_t CEffectProcessRTAS::Initialize()
{
    CEffectProcess::Initialize();
    FreeArrays();
    inputBuffers = new float*[capacity]();
    outputBuffers = new float*[capacity]();
    inputConnections = new intptr_t[capacity]();
    outputConnections = new intptr_t[capacity]();
    initialised = 1;
    return 0;
}

int32_t CEffectProcessRTAS::Uninitialize()
{
    delete adaptor;
    adaptor = nullptr;
    FreeArrays();
    return CProcess::Uninitialize();
}

int32_t CEffectProcessRTAS::CreateAdaptor(const intptr_t record[5])
{
    return MakeAdaptor(record, &RenderCallback, adaptor);
}

intptr_t CEffectProcessRTAS::RenderCallback(intptr_t* renderRecord, intptr_t* renderInfo)
{
    auto* instance = reinterpret_cast<intptr_t*>(renderRecord[2]);
    const RenderCustomData custom = ReadRenderCustomData(instance);
    auto* base = static_cast<CProcess*>(custom.process);
    auto* process = dynamic_cast<CEffectProcessRTAS*>(base);
    if (process == nullptr)
        return 0;
    process->lastRecord = instance;
    process->lastInfo = renderInfo;
    // The host lays its slots out by the counts of its copy of the block
    // (outputs after all of its inputs); the arrays hold `capacity` entries,
    // so only that many of either are taken. A block with a negative count
    // has no slot layout at all: nothing is read and nothing rendered.
    if (custom.mainInputs < 0 || custom.outputs < 0)
        return 0;
    const intptr_t cap = intptr_t(process->capacity);
    const intptr_t hostInputs = intptr_t(custom.mainInputs) + (custom.sideChainInput != 0 ? 1 : 0);
    const intptr_t inputs = std::min(hostInputs, cap);
    const intptr_t outputs = std::min(intptr_t(custom.outputs), cap);
    // Fewer slots than the process renders would leave it buffers of an
    // earlier block (or none): such a block is not rendered.
    if (inputs < intptr_t(process->GetInputCount()) || outputs < intptr_t(process->GetOutputCount()))
        return 0;
    for (intptr_t i = 0; i < inputs; ++i)
        process->inputBuffers[i] = *reinterpret_cast<float**>(renderRecord[3 + i]);
    for (intptr_t j = 0; j < outputs; ++j)
        process->outputBuffers[j] = *reinterpret_cast<float**>(renderRecord[3 + hostInputs + j]);
    const int32_t frames = custom.hostSampleCount != 0 ? static_cast<int32_t>(renderInfo[kRenderSampleCount]) : 32;
    process->Render(process->inputBuffers, process->outputBuffers, frames);
    process->SetRenderedFlag(1);
    return 0;
}
