#include "CProcessType.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CDAEError.h"
#include "CProcess.h"
#include "CProcessGroup.h"
#include "HostServices.h"
#include "LibraryEntry.h"
#include "ResourceFileScope.h"
#include "hostlibs/DigiExt.h"
#include "platform/FourCC.h"

namespace {

constexpr uint32_t kPageTableTypes[10] = {
    kg::FourCC("PgTL"), kg::FourCC("MkTL"), kg::FourCC("PcTL"), kg::FourCC("FrTL"), kg::FourCC("HgTL"),
    kg::FourCC("DgEQ"), kg::FourCC("DgCP"), kg::FourCC("DgGT"), kg::FourCC("BkCS"), kg::FourCC("BkSF"),
};

template <typename F>
int32_t BroadcastToProcesses(const std::vector<CProcess*>* processes, F&& call)
{
    int32_t result = 0;
    if (processes == nullptr)
        return 0;
    for (CProcess* process : *processes) {
        const int32_t answer = call(process);
        if (result == 0)
            result = answer;
    }
    return result;
}

bool EqualPascal(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

/** Runs a process operation on the process of an instance and answers its
 *  answer, or `Missing` when the type has no such instance. Every
 *  per-instance operation of a type is one of these. */
template <auto Operation, auto Missing, typename... Args>
auto ForwardToProcess(CProcess* process, Args... args)
{
    using Answer = decltype((process->*Operation)(args...));
    if (process == nullptr)
        return static_cast<Answer>(Missing);
    return (process->*Operation)(args...);
}

/** The same for an operation whose answer the type does not pass on: 0 once
 *  it ran. */
template <auto Operation, typename... Args>
int32_t RunOnProcess(CProcess* process, Args... args)
{
    if (process == nullptr)
        return CProcessType::kNoProcess;
    (process->*Operation)(args...);
    return 0;
}

} // namespace

CProcessType::CProcessType()
{
    if (CProcessGroupInterface* group = GetEffectGroup()) {
        sampleRate = static_cast<uint32_t>(group->GetSampleRate());
        timeCodeInfo[0] = static_cast<uint32_t>(group->GetTimeCodeField1());
        timeCodeInfo[1] = static_cast<uint32_t>(group->GetTimeCodeField2());
    }
    processes = new std::vector<CProcess*>();
    const uint32_t now = hostsvc::TickCount();
    for (PageTableEntry& entry : pageTables)
        entry.lastUse = now;
}

CProcessType::~CProcessType()
{
    for (PageTableEntry& entry : pageTables)
        delete[] entry.buffer;
    delete processes;
}

void CProcessType::AddedToGroup()
{
}

void CProcessType::DestroyProcess(CProcess* process)
{
    process->Uninitialize();
    IACFUnknown* unknown = nullptr;
    process->GetAggregateUnknown(&unknown);
    if (unknown != nullptr)
        process->ReleaseAggregate(unknown);
    else
        delete process;
}

void CProcessType::DeleteAllProcesses()
{
    if (processes == nullptr)
        return;
    for (CProcess* process : *processes)
        DestroyProcess(process);
    delete processes;
    processes = nullptr;
}

void CProcessType::SetOwnerGroup(CProcessGroup* group)
{
    ownerGroup = group;
}

int32_t CProcessType::GetProcessCount()
{
    return processes != nullptr ? static_cast<int32_t>(processes->size()) : 0;
}

void CProcessType::SetShortId(int16_t id)
{
    shortId = id;
    BroadcastToProcesses(processes, [id](CProcess* p) {
        p->SetIdA(static_cast<uint16_t>(id));
        return 0;
    });
}

int32_t CProcessType::Op8(int32_t, EventRecord*)
{
    return 0;
}

int32_t CProcessType::Op13(int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcessType::GetName(int32_t maxLength, char* name)
{
    static const char kName[] = "Unnamed";
    const size_t length = std::min<size_t>(sizeof kName - 1, static_cast<size_t>(std::max(maxLength, 0)));
    name[0] = static_cast<char>(length);
    std::memcpy(name + 1, kName, length);
    return 0;
}

int32_t CProcessType::SetSampleRate(int32_t rate)
{
    sampleRate = static_cast<uint32_t>(rate);
    return BroadcastToProcesses(processes, [rate](CProcess* p) { return p->SetSampleRate(rate); });
}

int32_t CProcessType::SetProcessWord(int32_t value)
{
    processWord = static_cast<uint32_t>(value);
    return BroadcastToProcesses(processes, [value](CProcess* p) { return p->SetProcessWord(value); });
}

int32_t CProcessType::SetTimeCodeInfo(SFicTimeCodeInfo* info)
{
    std::memcpy(timeCodeInfo, info, sizeof timeCodeInfo);
    return BroadcastToProcesses(processes, [info](CProcess* p) { return p->SetTimeCodeFields(info); });
}

int32_t CProcessType::GetTypeId(int32_t* id)
{
    *id = static_cast<int32_t>(kg::FourCC("swCl"));
    return 0;
}

int32_t CProcessType::GetDefaultTriple(int32_t, SFicPlugInStemFormats* triple)
{
    const int32_t none[3] = {-100, -100, -100};
    std::memcpy(triple, none, sizeof none);
    int32_t answer = 0;
    Gestalt(29, &answer);
    return answer != 0 ? -7110 : 0;
}

int32_t CProcessType::Op25()
{
    return 0;
}

int32_t CProcessType::Op26()
{
    return 0;
}

int32_t CProcessType::NewInstance(int32_t* instance)
{
    if (!GetWinPlugInOpenFlag())
        PreloadPageTables();
    return CreateInstance(instance);
}

int32_t CProcessType::DeleteProcess(int32_t instance)
{
    CProcess* process = FindProcess(instance);
    if (process == nullptr)
        return kNoProcess;
    processes->erase(std::find(processes->begin(), processes->end(), process));
    DestroyProcess(process);
    return 0;
}

int32_t CProcessType::Op32(int16_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcessType::Op56(int32_t, char* a, int32_t* b)
{
    if (a == nullptr || b == nullptr)
        return -9013;
    *a = 0;
    *b = 0;
    return 0;
}

int32_t CProcessType::Op57(int32_t, int32_t* out)
{
    if (out == nullptr)
        return -9013;
    *out = 0;
    return 0;
}

int32_t CProcessType::GetGestalt21(int32_t, uint32_t* out)
{
    int32_t answer = 0;
    const int32_t result = Gestalt(21, &answer);
    *out = static_cast<uint32_t>(answer);
    return result;
}

int32_t CProcessType::Op63(int32_t, uint32_t, uint32_t, int32_t* out)
{
    *out = 1;
    return 0;
}

int32_t CProcessType::BroadcastByteA(uint8_t value)
{
    return BroadcastToProcesses(processes, [value](CProcess* p) { return p->Slot86(value); });
}

int32_t CProcessType::BroadcastByteB(uint8_t value)
{
    return BroadcastToProcesses(processes, [value](CProcess* p) { return p->Slot88(value); });
}

int32_t CProcessType::GetShortId(int16_t* id)
{
    *id = shortId;
    return shortId;
}

int32_t CProcessType::GetTypeWord(int32_t* word)
{
    *word = static_cast<int32_t>(typeWord);
    return 0;
}

int32_t CProcessType::Gestalt(int32_t, int32_t* answer)
{
    *answer = 0;
    return 0;
}

int32_t CProcessType::Op119(int32_t, int32_t, int32_t, int16_t*)
{
    return 0;
}

int32_t CProcessType::SetTypeKind(int32_t a, int32_t b)
{
    typeKind = static_cast<uint32_t>(b);
    return BroadcastToProcesses(processes, [a, b](CProcess* p) { return p->Slot126(a, b); });
}

void CProcessType::PreloadPageTables()
{
    for (uint32_t type : kPageTableTypes)
        GetPageTable(type);
}

uint8_t* CProcessType::LoadPageTable(uint32_t resType)
{
    uint8_t wanted[256] = {0};
    GetPageTableName(wanted);
    const int16_t previous = UsePlugInResFile();
    digiext::Handle found = digiext::GetNamedResource(resType, wanted);
    uint8_t name[256];
    if (found != nullptr) {
        name[0] = 0;
        digiext::GetResourceInfo(found, nullptr, nullptr, name);
        if (!EqualPascal(name, wanted)) {
            digiext::ReleaseResource(found);
            found = nullptr;
        }
    }
    for (int16_t index = digiext::CountResources(resType); found == nullptr && index >= 1; --index) {
        digiext::Handle candidate = digiext::GetIndexedResource(resType, index);
        if (candidate == nullptr)
            continue;
        name[0] = 0;
        digiext::GetResourceInfo(candidate, nullptr, nullptr, name);
        if (EqualPascal(name, wanted))
            found = candidate;
        else
            digiext::ReleaseResource(candidate);
    }
    if (found != nullptr)
        digiext::DetachResource(found);
    RestoreResFile(previous);
    if (found == nullptr)
        return nullptr;
    const int32_t size = digiext::GetHandleSize(found);
    auto* buffer = new (std::nothrow) uint8_t[static_cast<size_t>(size) + 2];
    if (buffer != nullptr) {
        std::memcpy(buffer, digiext::LockHandle(found), static_cast<size_t>(size));
        buffer[size] = 0;
        buffer[size + 1] = 0;
        digiext::UnlockHandle(found);
    }
    digiext::DisposeHandle(found);
    return buffer;
}

const uint8_t* CProcessType::GetPageTable(uint32_t resType)
{
    const uint32_t now = hostsvc::TickCount();
    for (PageTableEntry& entry : pageTables) {
        if (entry.resType == resType) {
            entry.lastUse = now;
            return entry.buffer;
        }
    }
    PageTableEntry* oldest = nullptr;
    for (PageTableEntry& entry : pageTables)
        if (entry.lastUse != 0xFFFFFFFFu && (oldest == nullptr || entry.lastUse < oldest->lastUse))
            oldest = &entry;
    if (oldest == nullptr)
        return nullptr;
    delete[] oldest->buffer;
    oldest->buffer = LoadPageTable(resType);
    oldest->resType = resType;
    oldest->lastUse = now;
    return oldest->buffer;
}

void CProcessType::GetPageTableName(uint8_t* name)
{
    int32_t id = 0;
    if (GetTypeId(&id) != 0) {
        name[0] = 0;
        return;
    }
    name[0] = 4;
    for (int i = 0; i < 4; ++i)
        name[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (24 - 8 * i));
}

int32_t CProcessType::CreateInstance(int32_t*)
{
    return 0;
}

CProcess* CProcessType::FindProcess(int32_t instance) const
{
    if (processes == nullptr || instance < 1)
        return nullptr;
    for (CProcess* process : *processes)
        if (static_cast<int32_t>(process->GetIdB()) == instance)
            return process;
    return nullptr;
}

const std::vector<CProcess*>& CProcessType::GetProcesses() const
{
    static const std::vector<CProcess*> none;
    return processes != nullptr ? *processes : none;
}

int16_t CProcessType::GetTypeInputChannels()
{
    int16_t count = 0;
    if (const int32_t result = GetInputChannels(-1, &count))
        throw CDAEError(result);
    return count;
}

int16_t CProcessType::GetTypeOutputChannels()
{
    int16_t count = 0;
    if (const int32_t result = GetOutputChannels(-1, &count))
        throw CDAEError(result);
    return count;
}

int32_t CProcessType::Draw(int32_t instance, Rect* rect)
{
    return ForwardToProcess<&CProcess::Draw, kNoProcess>(FindProcess(instance), rect);
}

int32_t CProcessType::MouseDown(int32_t instance, EventRecord* event)
{
    return ForwardToProcess<&CProcess::MouseDown, kNoProcess>(FindProcess(instance), event);
}

int32_t CProcessType::KeyDown(int32_t instance, EventRecord* event, uint8_t* handled)
{
    return ForwardToProcess<&CProcess::KeyDown, kNoProcess>(FindProcess(instance), event, handled);
}

int32_t CProcessType::DoIdle(int32_t instance, EventRecord* event)
{
    return RunOnProcess<&CProcess::DoIdle>(FindProcess(instance), event);
}

int32_t CProcessType::ActivateView(int32_t instance)
{
    return ForwardToProcess<&CProcess::ActivateView, kNoProcess>(FindProcess(instance));
}

int32_t CProcessType::DeactivateView(int32_t instance)
{
    return ForwardToProcess<&CProcess::DeactivateView, kNoProcess>(FindProcess(instance));
}

int32_t CProcessType::SetBypass(int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToProcess<&CProcess::SetBypass, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::Slot148(int32_t instance)
{
    return ForwardToProcess<&CProcess::Slot148, kNoProcess>(FindProcess(instance));
}

int32_t CProcessType::SetNumInputs(int32_t instance, int16_t n)
{
    return ForwardToProcess<&CProcess::SetNumInputs, kNoProcess>(FindProcess(instance), n);
}

int32_t CProcessType::SetNumOutputs(int32_t instance, int16_t n)
{
    return ForwardToProcess<&CProcess::SetNumOutputs, kNoProcess>(FindProcess(instance), n);
}

int32_t CProcessType::IsInputConnected(int32_t instance, int32_t index, uint8_t* out)
{
    return ForwardToProcess<&CProcess::IsInputConnected, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::IsOutputFree(int32_t instance, int32_t index, uint8_t* out)
{
    return ForwardToProcess<&CProcess::IsOutputFree, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::IsOutputConnected(int32_t instance, int32_t index, uint8_t* out)
{
    return ForwardToProcess<&CProcess::IsOutputConnected, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::ConnectInput(int32_t instance, int32_t index, intptr_t connection)
{
    return ForwardToProcess<&CProcess::ConnectInput, kNoProcess>(FindProcess(instance), index, connection);
}

int32_t CProcessType::ConnectOutput(int32_t instance, int32_t index, intptr_t connection)
{
    return ForwardToProcess<&CProcess::ConnectOutput, kNoProcess>(FindProcess(instance), index, connection);
}

int32_t CProcessType::DisconnectInput(int32_t instance, int32_t index)
{
    return ForwardToProcess<&CProcess::DisconnectInput, kNoProcess>(FindProcess(instance), index);
}

int32_t CProcessType::DisconnectOutput(int32_t instance, int32_t index)
{
    return ForwardToProcess<&CProcess::DisconnectOutput, kNoProcess>(FindProcess(instance), index);
}

int32_t CProcessType::GetNumControls(int32_t instance, int16_t* count)
{
    return ForwardToProcess<&CProcess::GetNumControls, kNoProcess>(FindProcess(instance), count);
}

int32_t CProcessType::GetBypassControlIndex(int32_t instance, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetBypassControlIndex, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::IsControlAutomatable(int32_t instance, int32_t index, int16_t* out)
{
    return ForwardToProcess<&CProcess::IsControlAutomatable, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::GetControlStepCount(int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetControlStepCount, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::GetControlName(int32_t instance, int32_t index, char* name)
{
    return ForwardToProcess<&CProcess::GetControlName, kNoProcess>(FindProcess(instance), index, name);
}

int32_t CProcessType::GetControlNameWithLimit(int32_t instance, int32_t index, char* name, int32_t maxLength,
                                              uint32_t type, int16_t* out)
{
    return ForwardToProcess<&CProcess::GetControlNameWithLimit, kNoProcess>(FindProcess(instance), index, name,
                                                                            maxLength, type, out);
}

int32_t CProcessType::GetControlValue(int32_t instance, int32_t index, int32_t* value)
{
    return ForwardToProcess<&CProcess::GetControlValue, kNoProcess>(FindProcess(instance), index, value);
}

int32_t CProcessType::SetControlValue(int32_t instance, int32_t index, int32_t value)
{
    return ForwardToProcess<&CProcess::SetControlValue, kNoProcess>(FindProcess(instance), index, value);
}

int32_t CProcessType::Slot52(int32_t instance, int32_t value, SFicAutoTimeRampData* ramp)
{
    return ForwardToProcess<&CProcess::Slot52, kNoProcess>(FindProcess(instance), value, ramp);
}

intptr_t CProcessType::Slot53(int32_t instance, int32_t value)
{
    return ForwardToProcess<&CProcess::Slot53, 0>(FindProcess(instance), value);
}

intptr_t CProcessType::Slot54(int32_t instance, int32_t value)
{
    return ForwardToProcess<&CProcess::Slot54, 0>(FindProcess(instance), value);
}

int32_t CProcessType::GetPageCount(int32_t instance, uint32_t tableType, int16_t controlsPerPage)
{
    return ForwardToProcess<&CProcess::GetPageCount, 0>(FindProcess(instance), tableType, controlsPerPage);
}

int32_t CProcessType::GetPageTableEntry(int32_t instance, uint32_t tableType, int16_t controlsPerPage, int16_t page,
                                        int16_t position)
{
    return ForwardToProcess<&CProcess::GetPageTableEntry, 0>(FindProcess(instance), tableType, controlsPerPage, page,
                                                             position);
}

int32_t CProcessType::HasPageLayout(int32_t instance, uint32_t tableType, int16_t controlsPerPage)
{
    return ForwardToProcess<&CProcess::HasPageLayout, 0>(FindProcess(instance), tableType, controlsPerPage);
}

int32_t CProcessType::IsBypassed(int32_t instance, int32_t value, uint8_t* out)
{
    return ForwardToProcess<&CProcess::IsBypassed, kNoProcess>(FindProcess(instance), value, out);
}

int32_t CProcessType::Slot59(int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToProcess<&CProcess::Slot59, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::Slot60(int32_t instance, int32_t value, uint8_t* out)
{
    return ForwardToProcess<&CProcess::Slot60, kNoProcess>(FindProcess(instance), value, out);
}

int32_t CProcessType::QueryTypeFeature(int32_t instance, uint32_t mask, uint32_t* out)
{
    return ForwardToProcess<&CProcess::QueryTypeFeature, kNoProcess>(FindProcess(instance), mask, out);
}

int32_t CProcessType::GetNumMeters(int32_t instance, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetNumMeters, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::GetMeterValue(int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetMeterValue, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::Slot64(int32_t instance, int32_t value, char* out)
{
    return ForwardToProcess<&CProcess::Slot64, kNoProcess>(FindProcess(instance), value, out);
}

int32_t CProcessType::GetMeterOrientation(int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetMeterOrientation, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::GetNumMetersOfType(int32_t instance, int32_t type, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetNumMetersOfType, kNoProcess>(FindProcess(instance), type, out);
}

int32_t CProcessType::GetMeterIndexOfType(int32_t instance, int32_t type, int32_t n, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetMeterIndexOfType, kNoProcess>(FindProcess(instance), type, n, out);
}

int32_t CProcessType::GetClip(int32_t instance, uint8_t* out)
{
    return ForwardToProcess<&CProcess::GetClip, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::ClearClips(int32_t instance)
{
    return ForwardToProcess<&CProcess::ClearClips, kNoProcess>(FindProcess(instance));
}

int32_t CProcessType::Slot71(int32_t instance, int32_t value, int32_t value2, uint8_t value3)
{
    return ForwardToProcess<&CProcess::Slot71, kNoProcess>(FindProcess(instance), value, value2, value3);
}

int32_t CProcessType::Slot72(int32_t instance, uint8_t* out)
{
    return ForwardToProcess<&CProcess::Slot72, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::Slot73(int32_t instance, int32_t value, void* data, uint8_t* out)
{
    return ForwardToProcess<&CProcess::Slot73, kNoProcess>(FindProcess(instance), value, data, out);
}

int32_t CProcessType::Slot74(int32_t instance)
{
    return ForwardToProcess<&CProcess::Slot74, kNoProcess>(FindProcess(instance));
}

int32_t CProcessType::Slot75(int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToProcess<&CProcess::Slot75, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::GetNumChunks(int32_t instance, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetNumChunks, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::GetChunkID(int32_t instance, int32_t index, uint32_t* id)
{
    return ForwardToProcess<&CProcess::GetChunkID, kNoProcess>(FindProcess(instance), index, id);
}

int32_t CProcessType::GetChunkName(int32_t instance, uint32_t id, uint8_t* name)
{
    return ForwardToProcess<&CProcess::GetChunkName, kNoProcess>(FindProcess(instance), id, name);
}

int32_t CProcessType::GetChunkSize(int32_t instance, uint32_t id, int32_t* size)
{
    return ForwardToProcess<&CProcess::GetChunkSize, kNoProcess>(FindProcess(instance), id, size);
}

int32_t CProcessType::GetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    return ForwardToProcess<&CProcess::GetChunk, kNoProcess>(FindProcess(instance), id, chunk);
}

int32_t CProcessType::SetChunk(int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    return ForwardToProcess<&CProcess::SetChunk, kNoProcess>(FindProcess(instance), id, chunk);
}

int32_t CProcessType::CompareChunk(int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal)
{
    return ForwardToProcess<&CProcess::CompareChunk, kNoProcess>(FindProcess(instance), chunk, equal);
}

int32_t CProcessType::Slot84(int32_t instance, char* text)
{
    return ForwardToProcess<&CProcess::Slot84, kNoProcess>(FindProcess(instance), text);
}

int32_t CProcessType::Slot85(int32_t instance, void* data)
{
    return ForwardToProcess<&CProcess::Slot85, kNoProcess>(FindProcess(instance), data);
}

int32_t CProcessType::GetChangeCount(int32_t instance, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetChangeCount, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::Slot87(int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToProcess<&CProcess::Slot87, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::GetShortValue(int32_t instance, int16_t* out)
{
    return ForwardToProcess<&CProcess::GetShortValue, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::GetShortValueAsLong(int32_t instance, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetShortValueAsLong, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::GetDefaultStreamFormat(int32_t instance, int16_t value, int16_t value2, char* format)
{
    return ForwardToProcess<&CProcess::GetDefaultStreamFormat, kNoProcess>(FindProcess(instance), value, value2,
                                                                           format);
}

int32_t CProcessType::CheckStreamFormat(int32_t instance, int16_t value, int16_t value2, char* format)
{
    return ForwardToProcess<&CProcess::CheckStreamFormat, kNoProcess>(FindProcess(instance), value, value2, format);
}

int32_t CProcessType::Slot95(int32_t instance, int16_t value, int16_t value2, int16_t value3, int16_t* out)
{
    return ForwardToProcess<&CProcess::Slot95, kNoProcess>(FindProcess(instance), value, value2, value3, out);
}

int32_t CProcessType::Slot96(int32_t instance, int16_t value, int16_t value2, int16_t value3, int16_t value4,
                             char* text)
{
    return ForwardToProcess<&CProcess::Slot96, kNoProcess>(FindProcess(instance), value, value2, value3, value4, text);
}

int32_t CProcessType::CopyOfflineConnectionWords(int32_t instance)
{
    return ForwardToProcess<&CProcess::CopyOfflineConnectionWords, kNoProcess>(FindProcess(instance));
}

int32_t CProcessType::Slot98(int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToProcess<&CProcess::Slot98, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::Slot99(int32_t instance, int16_t value, int32_t value2, int32_t* out)
{
    return ForwardToProcess<&CProcess::Slot99, kNoProcess>(FindProcess(instance), value, value2, out);
}

int32_t CProcessType::AddOfflineFrameCount(int32_t instance, int32_t* frames)
{
    return ForwardToProcess<&CProcess::AddOfflineFrameCount, kNoProcess>(FindProcess(instance), frames);
}

int32_t CProcessType::RenderBlock(int32_t instance, int32_t* frames)
{
    return ForwardToProcess<&CProcess::RenderBlock, kNoProcess>(FindProcess(instance), frames);
}

int32_t CProcessType::AddToControlValue(int32_t instance, int32_t index, int32_t delta)
{
    return ForwardToProcess<&CProcess::AddToControlValue, kNoProcess>(FindProcess(instance), index, delta);
}

int32_t CProcessType::Slot113(int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToProcess<&CProcess::Slot113, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::GetInstanceNameID(int32_t instance, void** out)
{
    return ForwardToProcess<&CProcess::GetInstanceNameID, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::GetControlNameID(int32_t instance, int32_t index, void** out)
{
    return ForwardToProcess<&CProcess::GetControlNameID, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::IsControlContinuous(int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToProcess<&CProcess::IsControlContinuous, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::Slot115(int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToProcess<&CProcess::Slot115, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::GetControlValueTextC(int32_t instance, int32_t index, int32_t value, char* text,
                                           int32_t maxLength)
{
    return ForwardToProcess<&CProcess::GetControlValueTextC, kNoProcess>(FindProcess(instance), index, value, text,
                                                                         maxLength);
}

int32_t CProcessType::GetControlHighlight(int32_t instance, int32_t index, int16_t* on, int16_t* colour)
{
    return ForwardToProcess<&CProcess::GetControlHighlight, kNoProcess>(FindProcess(instance), index, on, colour);
}

int32_t CProcessType::SetControlHighlight(int32_t instance, int32_t index, int16_t on, int16_t colour)
{
    return ForwardToProcess<&CProcess::SetControlHighlight, kNoProcess>(FindProcess(instance), index, on, colour);
}

int32_t CProcessType::CommitControlValue(int32_t instance, int32_t index, int32_t value)
{
    return ForwardToProcess<&CProcess::CommitControlValue, kNoProcess>(FindProcess(instance), index, value);
}

int32_t CProcessType::AddToControlValueDirect(int32_t instance, int32_t index, int32_t delta)
{
    return ForwardToProcess<&CProcess::AddToControlValueDirect, kNoProcess>(FindProcess(instance), index, delta);
}

int32_t CProcessType::GetViewProperty(int32_t instance, Point key, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetViewProperty, kNoProcess>(FindProcess(instance), key, out);
}

int32_t CProcessType::GetControlDefaultValue(int32_t instance, int32_t index, int32_t* value)
{
    return ForwardToProcess<&CProcess::GetControlDefaultValue, kNoProcess>(FindProcess(instance), index, value);
}

int32_t CProcessType::Slot51(int32_t instance, int32_t value, int32_t value2, int32_t value3, int32_t* out)
{
    return ForwardToProcess<&CProcess::Slot51, kNoProcess>(FindProcess(instance), value, value2, value3, out);
}

int32_t CProcessType::Slot128(int32_t instance, int32_t value)
{
    return ForwardToProcess<&CProcess::Slot128, kNoProcess>(FindProcess(instance), value);
}

int32_t CProcessType::GetHostRecord(int32_t instance, SFicPlugInSpec* out)
{
    return ForwardToProcess<&CProcess::GetHostRecord, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::SetHostRecord(int32_t instance, SFicPlugInSpec* in)
{
    return ForwardToProcess<&CProcess::SetHostRecord, kNoProcess>(FindProcess(instance), in);
}

int32_t CProcessType::Slot132(int32_t instance, SFicPlugInSpec* out, int32_t value, int32_t* out2)
{
    return ForwardToProcess<&CProcess::Slot132, kNoProcess>(FindProcess(instance), out, value, out2);
}

int32_t CProcessType::Slot133(int32_t instance, SFicPlugInSpec* out, int32_t value, int32_t* out2)
{
    return ForwardToProcess<&CProcess::Slot133, kNoProcess>(FindProcess(instance), out, value, out2);
}

int32_t CProcessType::Slot134(int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToProcess<&CProcess::Slot134, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::Slot138(int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToProcess<&CProcess::Slot138, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::Slot139(int32_t instance, int32_t value, int32_t* out)
{
    return ForwardToProcess<&CProcess::Slot139, kNoProcess>(FindProcess(instance), value, out);
}

int32_t CProcessType::Slot140(int32_t instance, int32_t* out)
{
    return ForwardToProcess<&CProcess::Slot140, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::Slot141(int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToProcess<&CProcess::Slot141, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::Slot142(int32_t instance, int32_t value, int32_t* out)
{
    return ForwardToProcess<&CProcess::Slot142, kNoProcess>(FindProcess(instance), value, out);
}

int32_t CProcessType::Slot143(int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToProcess<&CProcess::Slot143, kNoProcess>(FindProcess(instance), value, value2);
}

int32_t CProcessType::GetAOSInfoCount(int32_t instance, int32_t* out)
{
    return ForwardToProcess<&CProcess::GetAOSInfoCount, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::GetAOSInfo(int32_t instance, int32_t index, SFicPlugInStemInfo* out)
{
    return ForwardToProcess<&CProcess::GetAOSInfo, kNoProcess>(FindProcess(instance), index, out);
}

int32_t CProcessType::Slot144(int32_t instance, void* data)
{
    return ForwardToProcess<&CProcess::Slot144, kNoProcess>(FindProcess(instance), data);
}

int32_t CProcessType::Slot145(int32_t instance, SFileList* out, SFileList* out2)
{
    return ForwardToProcess<&CProcess::Slot145, kNoProcess>(FindProcess(instance), out, out2);
}

int32_t CProcessType::Slot146(int32_t instance, SFileList* out, SFileList* out2, uint8_t value)
{
    return ForwardToProcess<&CProcess::Slot146, kNoProcess>(FindProcess(instance), out, out2, value);
}

int32_t CProcessType::Slot147(int32_t instance)
{
    return ForwardToProcess<&CProcess::Slot147, kNoProcess>(FindProcess(instance));
}

int32_t CProcessType::GetAggregateUnknown(int32_t instance, IACFUnknown** out)
{
    return ForwardToProcess<&CProcess::GetAggregateUnknown, kNoProcess>(FindProcess(instance), out);
}

int32_t CProcessType::GetViewSize(int32_t instance, Rect* out)
{
    return RunOnProcess<&CProcess::GetViewSize>(FindProcess(instance), out);
}

int32_t CProcessType::ConnectControlViews(int32_t instance, OpaqueGrafPtr* port)
{
    return RunOnProcess<&CProcess::ConnectControlViews>(FindProcess(instance), port);
}

int32_t CProcessType::SetViewPosition(int32_t instance, Point position)
{
    return RunOnProcess<&CProcess::SetViewPosition>(FindProcess(instance), position);
}

int32_t CProcessType::GetControlNameByID(int32_t instance, int32_t id, uint8_t* name)
{
    return ForwardToProcess<&CProcess::GetControlNameByID, kNoProcess>(FindProcess(instance), id, name);
}

int32_t CProcessType::GetValueC(int32_t instance, int32_t* out)
{
    CProcess* process = FindProcess(instance);
    if (process == nullptr)
        return kNoProcess;
    *out = static_cast<int32_t>(process->GetValueC());
    return 0;
}

int32_t CProcessType::GetValueD(int32_t instance, int32_t* out)
{
    CProcess* process = FindProcess(instance);
    if (process == nullptr)
        return kNoProcess;
    *out = static_cast<int32_t>(process->GetValueD());
    return 0;
}
