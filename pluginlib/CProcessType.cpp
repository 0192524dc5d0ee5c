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

void CProcessType::AddedToGroup() {}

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

int32_t CProcessType::Draw(int32_t a1, Rect* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Draw(a2);
}

int32_t CProcessType::MouseDown(int32_t a1, EventRecord* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->MouseDown(a2);
}

int32_t CProcessType::KeyDown(int32_t a1, EventRecord* a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->KeyDown(a2, a3);
}

int32_t CProcessType::DoIdle(int32_t a1, EventRecord* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    process->DoIdle(a2);
    return 0;
}

int32_t CProcessType::ActivateView(int32_t a1)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->ActivateView();
}

int32_t CProcessType::DeactivateView(int32_t a1)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->DeactivateView();
}

int32_t CProcessType::SetBypass(int32_t a1, int32_t a2, uint8_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->SetBypass(a2, a3);
}

int32_t CProcessType::Slot148(int32_t a1)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot148();
}

int32_t CProcessType::SetNumInputs(int32_t a1, int16_t a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->SetNumInputs(a2);
}

int32_t CProcessType::SetNumOutputs(int32_t a1, int16_t a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->SetNumOutputs(a2);
}

int32_t CProcessType::IsInputConnected(int32_t a1, int32_t a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->IsInputConnected(a2, a3);
}

int32_t CProcessType::IsOutputFree(int32_t a1, int32_t a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->IsOutputFree(a2, a3);
}

int32_t CProcessType::IsOutputConnected(int32_t a1, int32_t a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->IsOutputConnected(a2, a3);
}

int32_t CProcessType::ConnectInput(int32_t a1, int32_t a2, intptr_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->ConnectInput(a2, a3);
}

int32_t CProcessType::ConnectOutput(int32_t a1, int32_t a2, intptr_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->ConnectOutput(a2, a3);
}

int32_t CProcessType::DisconnectInput(int32_t a1, int32_t a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->DisconnectInput(a2);
}

int32_t CProcessType::DisconnectOutput(int32_t a1, int32_t a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->DisconnectOutput(a2);
}

int32_t CProcessType::GetNumControls(int32_t a1, int16_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetNumControls(a2);
}

int32_t CProcessType::GetBypassControlIndex(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetBypassControlIndex(a2);
}

int32_t CProcessType::IsControlAutomatable(int32_t a1, int32_t a2, int16_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->IsControlAutomatable(a2, a3);
}

int32_t CProcessType::GetControlStepCount(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlStepCount(a2, a3);
}

int32_t CProcessType::GetControlName(int32_t a1, int32_t a2, char* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlName(a2, a3);
}

int32_t CProcessType::GetControlNameWithLimit(int32_t a1, int32_t a2, char* a3, int32_t a4, uint32_t a5, int16_t* a6)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlNameWithLimit(a2, a3, a4, a5, a6);
}

int32_t CProcessType::GetControlValue(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlValue(a2, a3);
}

int32_t CProcessType::SetControlValue(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->SetControlValue(a2, a3);
}

int32_t CProcessType::Slot52(int32_t a1, int32_t a2, SFicAutoTimeRampData* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot52(a2, a3);
}

intptr_t CProcessType::Slot53(int32_t a1, int32_t a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return 0;
    return process->Slot53(a2);
}

intptr_t CProcessType::Slot54(int32_t a1, int32_t a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return 0;
    return process->Slot54(a2);
}

int32_t CProcessType::GetPageCount(int32_t a1, uint32_t a2, int16_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return 0;
    return process->GetPageCount(a2, a3);
}

int32_t CProcessType::GetPageTableEntry(int32_t a1, uint32_t a2, int16_t a3, int16_t a4, int16_t a5)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return 0;
    return process->GetPageTableEntry(a2, a3, a4, a5);
}

int32_t CProcessType::HasPageLayout(int32_t a1, uint32_t a2, int16_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return 0;
    return process->HasPageLayout(a2, a3);
}

int32_t CProcessType::IsBypassed(int32_t a1, int32_t a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->IsBypassed(a2, a3);
}

int32_t CProcessType::Slot59(int32_t a1, int32_t a2, uint8_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot59(a2, a3);
}

int32_t CProcessType::Slot60(int32_t a1, int32_t a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot60(a2, a3);
}

int32_t CProcessType::QueryTypeFeature(int32_t a1, uint32_t a2, uint32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->QueryTypeFeature(a2, a3);
}

int32_t CProcessType::GetNumMeters(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetNumMeters(a2);
}

int32_t CProcessType::GetMeterValue(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetMeterValue(a2, a3);
}

int32_t CProcessType::Slot64(int32_t a1, int32_t a2, char* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot64(a2, a3);
}

int32_t CProcessType::GetMeterOrientation(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetMeterOrientation(a2, a3);
}

int32_t CProcessType::GetNumMetersOfType(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetNumMetersOfType(a2, a3);
}

int32_t CProcessType::GetMeterIndexOfType(int32_t a1, int32_t a2, int32_t a3, int32_t* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetMeterIndexOfType(a2, a3, a4);
}

int32_t CProcessType::GetClip(int32_t a1, uint8_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetClip(a2);
}

int32_t CProcessType::ClearClips(int32_t a1)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->ClearClips();
}

int32_t CProcessType::Slot71(int32_t a1, int32_t a2, int32_t a3, uint8_t a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot71(a2, a3, a4);
}

int32_t CProcessType::Slot72(int32_t a1, uint8_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot72(a2);
}

int32_t CProcessType::Slot73(int32_t a1, int32_t a2, void* a3, uint8_t* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot73(a2, a3, a4);
}

int32_t CProcessType::Slot74(int32_t a1)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot74();
}

int32_t CProcessType::Slot75(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot75(a2, a3);
}

int32_t CProcessType::GetNumChunks(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetNumChunks(a2);
}

int32_t CProcessType::GetChunkID(int32_t a1, int32_t a2, uint32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetChunkID(a2, a3);
}

int32_t CProcessType::GetChunkName(int32_t a1, uint32_t a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetChunkName(a2, a3);
}

int32_t CProcessType::GetChunkSize(int32_t a1, uint32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetChunkSize(a2, a3);
}

int32_t CProcessType::GetChunk(int32_t a1, uint32_t a2, SFicPlugInChunk* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetChunk(a2, a3);
}

int32_t CProcessType::SetChunk(int32_t a1, uint32_t a2, SFicPlugInChunk* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->SetChunk(a2, a3);
}

int32_t CProcessType::CompareChunk(int32_t a1, SFicPlugInChunk* a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->CompareChunk(a2, a3);
}

int32_t CProcessType::Slot84(int32_t a1, char* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot84(a2);
}

int32_t CProcessType::Slot85(int32_t a1, void* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot85(a2);
}

int32_t CProcessType::GetChangeCount(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetChangeCount(a2);
}

int32_t CProcessType::Slot87(int32_t a1, int32_t a2, uint8_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot87(a2, a3);
}

int32_t CProcessType::GetShortValue(int32_t a1, int16_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetShortValue(a2);
}

int32_t CProcessType::GetShortValueAsLong(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetShortValueAsLong(a2);
}

int32_t CProcessType::GetDefaultStreamFormat(int32_t a1, int16_t a2, int16_t a3, char* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetDefaultStreamFormat(a2, a3, a4);
}

int32_t CProcessType::CheckStreamFormat(int32_t a1, int16_t a2, int16_t a3, char* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->CheckStreamFormat(a2, a3, a4);
}

int32_t CProcessType::Slot95(int32_t a1, int16_t a2, int16_t a3, int16_t a4, int16_t* a5)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot95(a2, a3, a4, a5);
}

int32_t CProcessType::Slot96(int32_t a1, int16_t a2, int16_t a3, int16_t a4, int16_t a5, char* a6)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot96(a2, a3, a4, a5, a6);
}

int32_t CProcessType::CopyOfflineConnectionWords(int32_t a1)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->CopyOfflineConnectionWords();
}

int32_t CProcessType::Slot98(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot98(a2, a3);
}

int32_t CProcessType::Slot99(int32_t a1, int16_t a2, int32_t a3, int32_t* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot99(a2, a3, a4);
}

int32_t CProcessType::AddOfflineFrameCount(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->AddOfflineFrameCount(a2);
}

int32_t CProcessType::RenderBlock(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->RenderBlock(a2);
}

int32_t CProcessType::AddToControlValue(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->AddToControlValue(a2, a3);
}

int32_t CProcessType::Slot113(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot113(a2, a3);
}

int32_t CProcessType::GetInstanceNameID(int32_t a1, void** a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetInstanceNameID(a2);
}

int32_t CProcessType::GetControlNameID(int32_t a1, int32_t a2, void** a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlNameID(a2, a3);
}

int32_t CProcessType::IsControlContinuous(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->IsControlContinuous(a2, a3);
}

int32_t CProcessType::Slot115(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot115(a2, a3);
}

int32_t CProcessType::GetControlValueTextC(int32_t a1, int32_t a2, int32_t a3, char* a4, int32_t a5)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlValueTextC(a2, a3, a4, a5);
}

int32_t CProcessType::GetControlHighlight(int32_t a1, int32_t a2, int16_t* a3, int16_t* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlHighlight(a2, a3, a4);
}

int32_t CProcessType::SetControlHighlight(int32_t a1, int32_t a2, int16_t a3, int16_t a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->SetControlHighlight(a2, a3, a4);
}

int32_t CProcessType::CommitControlValue(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->CommitControlValue(a2, a3);
}

int32_t CProcessType::AddToControlValueDirect(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->AddToControlValueDirect(a2, a3);
}

int32_t CProcessType::GetViewProperty(int32_t a1, Point a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetViewProperty(a2, a3);
}

int32_t CProcessType::GetControlDefaultValue(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlDefaultValue(a2, a3);
}

int32_t CProcessType::Slot51(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t* a5)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot51(a2, a3, a4, a5);
}

int32_t CProcessType::Slot128(int32_t a1, int32_t a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot128(a2);
}

int32_t CProcessType::GetHostRecord(int32_t a1, SFicPlugInSpec* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetHostRecord(a2);
}

int32_t CProcessType::SetHostRecord(int32_t a1, SFicPlugInSpec* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->SetHostRecord(a2);
}

int32_t CProcessType::Slot132(int32_t a1, SFicPlugInSpec* a2, int32_t a3, int32_t* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot132(a2, a3, a4);
}

int32_t CProcessType::Slot133(int32_t a1, SFicPlugInSpec* a2, int32_t a3, int32_t* a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot133(a2, a3, a4);
}

int32_t CProcessType::Slot134(int32_t a1, int32_t a2, uint8_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot134(a2, a3);
}

int32_t CProcessType::Slot138(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot138(a2, a3);
}

int32_t CProcessType::Slot139(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot139(a2, a3);
}

int32_t CProcessType::Slot140(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot140(a2);
}

int32_t CProcessType::Slot141(int32_t a1, int32_t a2, int32_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot141(a2, a3);
}

int32_t CProcessType::Slot142(int32_t a1, int32_t a2, int32_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot142(a2, a3);
}

int32_t CProcessType::Slot143(int32_t a1, int32_t a2, uint8_t a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot143(a2, a3);
}

int32_t CProcessType::GetAOSInfoCount(int32_t a1, int32_t* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetAOSInfoCount(a2);
}

int32_t CProcessType::GetAOSInfo(int32_t a1, int32_t a2, SFicPlugInStemInfo* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetAOSInfo(a2, a3);
}

int32_t CProcessType::Slot144(int32_t a1, void* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot144(a2);
}

int32_t CProcessType::Slot145(int32_t a1, SFileList* a2, SFileList* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot145(a2, a3);
}

int32_t CProcessType::Slot146(int32_t a1, SFileList* a2, SFileList* a3, uint8_t a4)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot146(a2, a3, a4);
}

int32_t CProcessType::Slot147(int32_t a1)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->Slot147();
}

int32_t CProcessType::GetAggregateUnknown(int32_t a1, IACFUnknown** a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetAggregateUnknown(a2);
}

int32_t CProcessType::GetViewSize(int32_t a1, Rect* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    process->GetViewSize(a2);
    return 0;
}

int32_t CProcessType::ConnectControlViews(int32_t a1, OpaqueGrafPtr* a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    process->ConnectControlViews(a2);
    return 0;
}

int32_t CProcessType::SetViewPosition(int32_t a1, Point a2)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    process->SetViewPosition(a2);
    return 0;
}

int32_t CProcessType::GetControlNameByID(int32_t a1, int32_t a2, uint8_t* a3)
{
    CProcess* process = FindProcess(a1);
    if (process == nullptr)
        return kNoProcess;
    return process->GetControlNameByID(a2, a3);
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
