#include "CAdaptorPlugIn.h"

#include <algorithm>
#include <cstring>

#include "CProcess.h"
#include "CProcessGroupInterface.h"
#include "CProcessType.h"
#include "LibraryErrorCodes.h"
#include "hostlibs/Dae.h"
#include "platform/FourCC.h"

namespace {

HostObjectTracker* g_tracker = nullptr;
bool g_gaveUp = false;

int32_t TypeGestalt(CProcessType* type, int32_t selector)
{
    int32_t answer = 0;
    if (type != nullptr)
        type->Gestalt(selector, &answer);
    return answer;
}

void Publish(void* object, std::initializer_list<intptr_t> words)
{
    if (HostObjectTracker* tracker = GetHostObjectTracker())
        tracker->publish(tracker->context, object, words.begin(), int32_t(words.size()));
}

// Shared body of the two library routines; `tolerant` skips missing
// connections instead of failing.
intptr_t RenderThroughProcess(intptr_t* record, intptr_t* info, bool tolerant)
{
    auto* custom = reinterpret_cast<intptr_t*>(record[2]);
    const intptr_t mainInputs = custom[kCustomMainInputs];
    const intptr_t outputs = custom[kCustomOutputs];
    const intptr_t sideChain = custom[kCustomSideChain];
    auto* inConns = reinterpret_cast<intptr_t*>(custom[kCustomInputConnections]);
    auto* outConns = reinterpret_cast<intptr_t*>(custom[kCustomOutputConnections]);
    auto* process = reinterpret_cast<CProcess*>(custom[kCustomProcess]);
    const intptr_t frames = custom[kCustomHostSampleCount] != 0 ? info[kRenderSampleCount] : 32;
    const intptr_t firstOutputSlot = 3 + mainInputs + (sideChain != 0 ? 1 : 0);
    bool ok = true;
    for (intptr_t i = 0; i < mainInputs && ok; ++i) {
        auto* conn = reinterpret_cast<intptr_t*>(inConns[i]);
        if (conn == nullptr) {
            ok = tolerant;
            continue;
        }
        conn[kConnBuffer] = *reinterpret_cast<intptr_t*>(record[3 + i]);
        conn[kConnFrames] = frames;
    }
    for (intptr_t j = 0; j < outputs && ok; ++j) {
        auto* conn = reinterpret_cast<intptr_t*>(outConns[j]);
        if (conn == nullptr) {
            ok = tolerant && j != 0;
            continue;
        }
        conn[kConnBuffer] = *reinterpret_cast<intptr_t*>(record[firstOutputSlot + j]);
        conn[kConnFrames] = tolerant ? frames : 0;
    }
    if (ok && sideChain != 0) {
        if (auto* conn = reinterpret_cast<intptr_t*>(inConns[sideChain - 1])) {
            conn[kConnBuffer] = *reinterpret_cast<intptr_t*>(record[3 + mainInputs]);
            conn[kConnFrames] = frames;
        }
    }
    if (ok) {
        int32_t zero = 0;
        int32_t* counter = &zero;
        if (tolerant)
            counter = reinterpret_cast<int32_t*>(&info[kRenderToleranceWord]);
        try {
            ok = process->RenderBlock(counter) == 0;
        } catch (...) {
            ok = false;
        }
        process->SetRenderedFlag(1);
    }
    if (ok)
        return 0;
    for (intptr_t j = 0; j < outputs; ++j)
        *reinterpret_cast<intptr_t*>(record[firstOutputSlot + j]) = info[kRenderFallbackBuffer];
    return outputs;
}

} // namespace

HostObjectTracker* GetHostObjectTracker()
{
    if (g_tracker != nullptr || g_gaveUp)
        return g_tracker;
    HostCallbackProc callback = CProcessGroupInterface::GetHostCallback();
    if (callback == nullptr)
        return nullptr;
    HostObjectTracker* place = nullptr;
    const int16_t result = callback(kRequestObjectTracker, nullptr, reinterpret_cast<HostHandle>(&place));
    if (result != 0 || place == nullptr) {
        g_gaveUp = true;
        return nullptr;
    }
    g_tracker = place;
    return g_tracker;
}

void ResetHostObjectTracker()
{
    g_tracker = nullptr;
    g_gaveUp = false;
}

CAdaptorPlugIn::CAdaptorPlugIn(const intptr_t idRecord[5], CProcess* process, intptr_t* inputConnections,
                               intptr_t* outputConnections, int32_t capacity, PlugInRenderRoutine routineIn)
{
    std::memcpy(id, idRecord, sizeof id);
    routine = routineIn != nullptr ? routineIn : &StandardRender;
    CProcessType* type = process->GetProcessType();
    char pascal[256] = {};
    if (type != nullptr && type->GetName(64, pascal) == 0) {
        const size_t length = std::min<size_t>(static_cast<uint8_t>(pascal[0]), 64);
        std::memcpy(name, pascal + 1, length);
        name[length] = 0;
    } else {
        std::strcpy(name, "<unknown>");
    }
    if (TypeGestalt(type, 38) != 0 && routineIn == nullptr)
        routine = &TolerantRender;
    uint16_t inputs = 0;
    uint16_t outputs = 0;
    process->GetNumInputs(&inputs);
    process->GetNumOutputs(&outputs);
    int32_t mainInputs = inputs;
    int32_t outputCount = outputs;
    const int32_t sideChain = TypeGestalt(type, 5);
    intptr_t vqta = 0;
    const bool hostSampleCount =
        TypeGestalt(type, 48) != 0 && FicGestalt(kg::FourCC("vqta"), &vqta) == 0 && vqta != 0;
    if (TypeGestalt(type, 41) != 0 && mainInputs < outputCount)
        mainInputs = outputCount;
    // The render routines index the process's connection arrays with these
    // counts, so they never exceed the arrays' capacity.
    mainInputs = std::min(mainInputs, capacity);
    outputCount = std::min(outputCount, capacity);
    const int32_t inputPortCount = mainInputs + (sideChain != 0 ? 1 : 0);
    for (int32_t i = 0; i < inputPortCount; ++i)
        inputPorts.push_back(sideChain != 0 && i == inputPortCount - 1 ? sideChain : i + 1);
    for (int32_t j = 0; j < outputCount; ++j)
        outputPorts.push_back(j + 1);
    customData[kCustomProcess] = reinterpret_cast<intptr_t>(process);
    customData[kCustomInputConnections] = reinterpret_cast<intptr_t>(inputConnections);
    customData[kCustomOutputConnections] = reinterpret_cast<intptr_t>(outputConnections);
    customData[kCustomMainInputs] = mainInputs;
    customData[kCustomOutputs] = outputCount;
    customData[kCustomSideChain] = sideChain > 0 && sideChain <= capacity ? sideChain : 0;
    customData[kCustomHostSampleCount] = hostSampleCount ? 1 : 0;
    if (HostObjectTracker* tracker = GetHostObjectTracker()) {
        tracker->registerObject(tracker->context, this, kTrackedPlugIn);
        tracker->registerObject(tracker->context, customData, kTrackedCustomData);
    }
}

CAdaptorPlugIn::~CAdaptorPlugIn()
{
    inputPorts.clear();
    outputPorts.clear();
    PublishState();
    if (HostObjectTracker* tracker = GetHostObjectTracker()) {
        tracker->unregisterObject(tracker->context, customData);
        tracker->unregisterObject(tracker->context, this);
    }
}

void CAdaptorPlugIn::GetID(intptr_t out[5]) const
{
    std::memcpy(out, id, sizeof id);
}

void CAdaptorPlugIn::PublishState()
{
    HostObjectTracker* tracker = GetHostObjectTracker();
    if (tracker == nullptr)
        return;
    Publish(this, {2});
    // The custom data block: the host may attach its own copy by writing its
    // address through the field's address; the values then go there.
    intptr_t* before = sharedCustomData;
    Publish(customData, {1, 0, intptr_t(sizeof customData), reinterpret_cast<intptr_t>(&sharedCustomData)});
    if (sharedCustomData != before && sharedCustomData != nullptr)
        std::memcpy(sharedCustomData, customData, sizeof customData);
    std::vector<intptr_t> worker = {1, reinterpret_cast<intptr_t>(routine), 4, 1,
                                    reinterpret_cast<intptr_t>(sharedCustomData != nullptr ? sharedCustomData : customData)};
    worker.push_back(intptr_t(inputPorts.size()));
    worker.insert(worker.end(), inputPorts.begin(), inputPorts.end());
    worker.push_back(intptr_t(outputPorts.size()));
    worker.insert(worker.end(), outputPorts.begin(), outputPorts.end());
    worker.push_back(0);
    worker.push_back(reinterpret_cast<intptr_t>(name));
    worker.push_back(0);
    tracker->publish(tracker->context, this, worker.data(), int32_t(worker.size()));
    Publish(this, {3});
}

intptr_t CAdaptorPlugIn::StandardRender(intptr_t* instanceRecord, intptr_t* renderInfo)
{
    return RenderThroughProcess(instanceRecord, renderInfo, false);
}

intptr_t CAdaptorPlugIn::TolerantRender(intptr_t* instanceRecord, intptr_t* renderInfo)
{
    return RenderThroughProcess(instanceRecord, renderInfo, true);
}
