/*
 * Builds the host-facing plug-in model for a process and provides the two render routines that
 * drive it. The constructor reads the process's channel counts, widens them by extra stem channels
 * when the type asks for that, and clamps them to the connection-array capacity. It then creates
 * the numbered ports and fills the custom data block with the process, its two connection arrays,
 * the counts, the side-chain number and a host-sample-count flag. At render time
 * RenderThroughProcess reads that block back from the instance record, points each process
 * connection at the host's buffer and frame count, and runs one block. On failure it points every
 * output slot at the fallback buffer. The destructor deletes the ports and publishes the emptied
 * lists.
 */
#include "CAdaptorPlugIn.h"

#include <algorithm>
#include <cstring>

#include "CEffectProcessAS.h"
#include "CPlugInPort.h"
#include "CProcess.h"
#include "CProcessType.h"
#include "LibraryErrorCodes.h"
#include "SFicPlugInStemInfo.h"
#include "StemFormats.h"
#include "hostlibs/Dae.h"
#include "platform/FourCC.h"

namespace {

// The status from Gestalt is not checked; a missing type answers 0.
int32_t TypeGestalt(CProcessType* type, int32_t selector)
{
    int32_t answer = 0;
    if (type != nullptr)
        type->Gestalt(selector, &answer);
    return answer;
}

// Channels of the extra stems the type reports for this instance; stems
// answered with an error or an unset version add nothing.
int32_t ExtraStemChannels(CProcessType* type, CProcess* process)
{
    const int32_t instance = process->GetIdB();
    int32_t stems = 0;
    if (type->GetAOSInfoCount(instance, &stems) != 0)
        return 0;
    int32_t channels = 0;
    for (int32_t i = 0; i < stems; ++i) {
        SFicPlugInStemInfo info{};
        // The version is preset before the query and then checked again, so a stem whose answer
        // leaves the version at 0 adds nothing. Negative channel counts are clamped to 0; stems of
        // 2 and 6 channels give 8.
        info.version = 1;
        if (type->GetAOSInfo(instance, i, &info) == 0 && info.version >= 1)
            channels += std::max(GetStemFormatChannelCount(info.stemFormat), 0);
    }
    return channels;
}

// Shared body of the two library routines; `tolerant` skips missing
// connections instead of failing.
intptr_t RenderThroughProcess(intptr_t* record, intptr_t* info, bool tolerant)
{
    // Slot 2 of the instance record holds the custom data block and slots 3 onward hold buffer
    // pointers. The main inputs come first, then one side-chain slot when there is one, then the
    // outputs.
    const RenderCustomData custom = ReadRenderCustomData(reinterpret_cast<const void*>(record[2]));
    // The counts come from the host's copy of the block: the host's slots are
    // laid out by them, but the offline process's connection tables hold
    // kConnections entries, and a side-chain number outside them is skipped
    // like an unconnected one. A negative count fails the render.
    constexpr int32_t capacity = CEffectProcessAS::kConnections;
    const int32_t hostInputs = std::max(custom.mainInputs, 0);
    const int32_t hostOutputs = std::max(custom.outputs, 0);
    const int32_t mainInputs = std::min(hostInputs, capacity);
    const int32_t outputs = std::min(hostOutputs, capacity);
    const int32_t sideChain = custom.sideChainInput;
    const bool sideChainInTable = sideChain >= 1 && sideChain <= capacity;
    intptr_t* inConns = custom.inputConnections;
    intptr_t* outConns = custom.outputConnections;
    auto* process = static_cast<CProcess*>(custom.process);
    // Without the host-sample-count flag every render uses a fixed block of 32 frames.
    const intptr_t frames = custom.hostSampleCount != 0 ? info[kRenderSampleCount] : 32;
    // With 2 host inputs and a side chain, the inputs sit in slots 3 and 4, the side chain in 5,
    // and the outputs start at 6.
    const intptr_t firstOutputSlot = 3 + intptr_t(hostInputs) + (sideChain != 0 ? 1 : 0);
    bool ok = custom.mainInputs >= 0 && custom.outputs >= 0;
    for (int32_t i = 0; i < mainInputs && ok; ++i) {
        auto* conn = reinterpret_cast<intptr_t*>(inConns[i]);
        if (conn == nullptr) {
            // The strict routine fails on any missing input; the tolerant one skips it and goes
            // on.
            ok = tolerant;
            continue;
        }
        conn[kConnBuffer] = *reinterpret_cast<intptr_t*>(record[3 + i]);
        conn[kConnFrames] = frames;
    }
    for (int32_t j = 0; j < outputs && ok; ++j) {
        auto* conn = reinterpret_cast<intptr_t*>(outConns[j]);
        if (conn == nullptr) {
            // Even the tolerant routine needs output 1 connected.
            ok = tolerant && j != 0;
            continue;
        }
        conn[kConnBuffer] = *reinterpret_cast<intptr_t*>(record[firstOutputSlot + j]);
        // The strict routine gives the output connections 0 frames; only the tolerant one passes
        // the block length.
        conn[kConnFrames] = tolerant ? frames : 0;
    }
    // A missing side-chain connection never fails the render; it is just left unfed.
    if (ok && sideChainInTable) {
        if (auto* conn = reinterpret_cast<intptr_t*>(inConns[sideChain - 1])) {
            conn[kConnBuffer] = *reinterpret_cast<intptr_t*>(record[3 + intptr_t(hostInputs)]);
            conn[kConnFrames] = frames;
        }
    }
    if (ok) {
        // The strict routine hands the process a throwaway zero counter. The tolerant one lets the
        // process update a word inside the render info.
        int32_t zero = 0;
        int32_t* counter = &zero;
        if (tolerant)
            counter = reinterpret_cast<int32_t*>(&info[kRenderToleranceWord]);
        try {
            ok = process->RenderBlock(counter) == 0;
        } catch (...) {
            ok = false;
        }
        // The rendered flag is set whenever a render was attempted, even if RenderBlock failed or
        // threw.
        process->SetRenderedFlag(1);
    }
    if (ok)
        return 0;
    // Every clamped output slot gets the fallback buffer. The return value is the output count, so
    // with no outputs a failure also returns 0.
    for (int32_t j = 0; j < outputs; ++j)
        *reinterpret_cast<intptr_t*>(record[firstOutputSlot + j]) = info[kRenderFallbackBuffer];
    return outputs;
}

} // namespace

CAdaptorPlugIn::CAdaptorPlugIn(const intptr_t idRecord[5], CProcess* process, intptr_t* inputConnections,
                               intptr_t* outputConnections, int32_t capacity, PlugInRenderRoutine routineIn)
    : CPlugIn(idRecord, nullptr), worker(this, routineIn != nullptr ? routineIn : &StandardRender, name)
{
    CProcessType* type = process->GetProcessType();
    char pascal[256] = {};
    if (type != nullptr && type->GetName(64, pascal) == 0) {
        // GetName fills a length-prefixed string. The length byte is capped at 64 so the copy and
        // its terminator fit the 65-byte name; a length byte of 10 copies 10 bytes.
        const size_t length = std::min<size_t>(static_cast<uint8_t>(pascal[0]), 64);
        std::memcpy(name, pascal + 1, length);
        name[length] = 0;
    } else {
        std::strcpy(name, "<unknown>");
    }
    // The tolerant routine replaces only the library's default, never a routine the caller
    // supplied.
    if (TypeGestalt(type, 38) != 0 && routineIn == nullptr)
        worker.SetRenderRoutine(&TolerantRender);
    uint16_t inputCount = 0;
    uint16_t outputCount = 0;
    process->GetNumInputs(&inputCount);
    process->GetNumOutputs(&outputCount);
    int32_t mainInputCount = inputCount;
    int32_t outputTotal = outputCount;
    const bool stemsAware = TypeGestalt(type, 41) != 0;
    // The extra stem channels are added to both the inputs and the outputs. Further down, inputs
    // are raised to at least the output count.
    if (stemsAware) {
        const int32_t extra = ExtraStemChannels(type, process);
        outputTotal += extra;
        mainInputCount += extra;
    }
    const int32_t sideChainAnswer = TypeGestalt(type, 5);
    intptr_t vqta = 0;
    // The flag is set only when both the type's gestalt 48 and the host's answer are non-zero.
    const bool hostSampleCount = TypeGestalt(type, 48) != 0 && FicGestalt(kg::FourCC("vqta"), &vqta) == 0 && vqta != 0;
    if (stemsAware && mainInputCount < outputTotal)
        mainInputCount = outputTotal;
    // The render routines index the process's connection arrays with these
    // counts and the side-chain number, so none exceeds the arrays' capacity.
    mainInputCount = std::clamp(mainInputCount, 0, capacity);
    outputTotal = std::clamp(outputTotal, 0, capacity);
    // A side-chain number outside 1..capacity becomes 0, meaning no side chain. This keeps the
    // render routine's inConns[sideChain - 1] inside the array.
    const int32_t sideChain = sideChainAnswer > 0 && sideChainAnswer <= capacity ? sideChainAnswer : 0;
    mainInputs = int16_t(mainInputCount);
    outputs = int16_t(outputTotal);

    // The side chain is one extra port placed last and carrying its own number: with 2 main inputs
    // and side chain 5, the ports are numbered 1, 2 and 5.
    const int32_t inputPorts = mainInputCount + (sideChain != 0 ? 1 : 0);
    for (int32_t i = 0; i < inputPorts; ++i) {
        CPlugInPort* port = CreateInput(sideChain != 0 && i == inputPorts - 1 ? sideChain : i + 1);
        if (port == nullptr)
            throw int32_t(LibraryError::kOutOfMemory);
        worker.Inputs().Add(port);
    }
    for (int32_t j = 0; j < outputTotal; ++j) {
        CPlugInPort* port = CreateOutput(0);
        if (port == nullptr)
            throw int32_t(LibraryError::kOutOfMemory);
        worker.Outputs().Add(port);
    }
    // The block is registered with the worker before its fields are filled.
    worker.CustomData().Add(static_cast<CPlugInData*>(&customData));
    customData.process.Set(process);
    customData.inputConnections.Set(inputConnections);
    customData.outputConnections.Set(outputConnections);
    customData.mainInputCount.Set(mainInputCount);
    customData.outputCount.Set(outputTotal);
    customData.sideChainInput.Set(sideChain);
    customData.hostSampleCount.Set(hostSampleCount ? 1 : 0);
}

CAdaptorPlugIn::~CAdaptorPlugIn()
{
    // The ports are owned here: each is deleted through the worker's lists before the lists are
    // cleared. PublishState then shows the host the empty lists.
    KeyedObjectList::Iterator it;
    for (it.Attach(worker.Inputs()); it.IsValid(); it.Next())
        delete static_cast<CPlugInPort*>(it.Current());
    for (it.Attach(worker.Outputs()); it.IsValid(); it.Next())
        delete static_cast<CPlugInPort*>(it.Current());
    worker.Inputs().Clear();
    worker.Outputs().Clear();
    PublishState();
}

intptr_t CAdaptorPlugIn::StandardRender(intptr_t* instanceRecord, intptr_t* renderInfo)
{
    return RenderThroughProcess(instanceRecord, renderInfo, false);
}

intptr_t CAdaptorPlugIn::TolerantRender(intptr_t* instanceRecord, intptr_t* renderInfo)
{
    return RenderThroughProcess(instanceRecord, renderInfo, true);
}
