/*
 * Implements the base plug-in type: it owns a heap list of live processes, finds them by the
 * host's instance index and sends calls on to them. It also keeps copies of group-wide settings
 * and answers the type's descriptive questions with defaults that subclasses override. Setters
 * store the value and then broadcast it to every process through BroadcastFirstAnswer. A ten-slot
 * cache of page-table resources is loaded by type and evicted by least recent use. Processes must
 * be deleted, through DeleteAllProcesses or DeleteProcess, before the destructor runs, because the
 * destructor frees only the list and the cache.
 */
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

// The resource types that PreloadPageTables loads. There is one per cache slot, so a full preload
// fills all ten slots without evicting any of them.
constexpr uint32_t kPageTableTypes[10] = {
    kg::FourCC("PgTL"), kg::FourCC("MkTL"), kg::FourCC("PcTL"), kg::FourCC("FrTL"), kg::FourCC("HgTL"),
    kg::FourCC("DgEQ"), kg::FourCC("DgCP"), kg::FourCC("DgGT"), kg::FourCC("BkCS"), kg::FourCC("BkSF"),
};

// Compares two Pascal strings by their length byte and then that many bytes. Strings of different
// lengths fail on the first test, so memcmp never reads past the shorter one.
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
    // The Missing value is cast to the operation's own return type, so one template serves
    // int32_t, int16_t or other answer types.
    if (process == nullptr)
        return static_cast<Answer>(Missing);
    return (process->*Operation)(args...);
}

/** The same for an operation whose answer the type does not pass on: 0 once
 *  it ran. */
template <auto Operation, typename... Args>
int32_t RunOnProcess(CProcess* process, Args... args)
{
    // The operation's own answer is dropped. Only a missing process gives a non-zero result.
    if (process == nullptr)
        return CProcessType::kNoProcess;
    (process->*Operation)(args...);
    return 0;
}

} // namespace

// A type made while there is no effect group keeps the field defaults, which are a 44100 rate and
// time-code words {5, 0}.
CProcessType::CProcessType()
{
    if (CProcessGroupInterface* group = GetEffectGroup()) {
        sampleRate = static_cast<uint32_t>(group->GetSampleRate());
        timeCodeInfo[0] = static_cast<uint32_t>(group->GetTimeCodeField1());
        timeCodeInfo[1] = static_cast<uint32_t>(group->GetTimeCodeField2());
    }
    processes = new std::vector<CProcess*>();
    // Every slot gets the same stamp. Because eviction uses strict less-than, the first miss
    // reuses slot 0, the next reuses slot 1, and so on.
    const uint32_t now = hostsvc::TickCount();
    for (PageTableEntry& entry : pageTables)
        entry.lastUse = now;
}

// Processes are not destroyed here. The list is normally already null after DeleteAllProcesses,
// and deleting null does nothing.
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
    // Uninitialize runs before deletion in both branches. An aggregated process is released
    // through its outer unknown rather than deleted directly.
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
    // Clearing the pointer makes later counts, lookups and broadcasts see an empty type, and keeps
    // the destructor from deleting the list a second time.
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
    // The id is narrowed to uint16_t, so the unset default of -1 reaches each process as 65535.
    BroadcastFirstAnswer(processes, [id](CProcess* p) {
        p->SetIdA(static_cast<uint16_t>(id));
        return 0;
    });
}

int32_t CProcessType::Op24(int32_t, EventRecord*)
{
    return 0;
}

int32_t CProcessType::Op12(int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcessType::GetName(int32_t maxLength, char* name)
{
    static const char kName[] = "Unnamed";
    const size_t length = std::min<size_t>(sizeof kName - 1, static_cast<size_t>(std::max(maxLength, 0)));
    // Writes a Pascal string: a length byte, then the characters, with no terminator. For example,
    // maxLength 4 writes the length 4 and then "Unna". A negative maxLength is clamped to 0 and
    // writes only a zero length byte.
    name[0] = static_cast<char>(length);
    std::memcpy(name + 1, kName, length);
    return 0;
}

int32_t CProcessType::SetSampleRate(int32_t rate)
{
    sampleRate = static_cast<uint32_t>(rate);
    return BroadcastFirstAnswer(processes, [rate](CProcess* p) { return p->SetSampleRate(rate); });
}

int32_t CProcessType::SetProcessWord(int32_t value)
{
    processWord = static_cast<uint32_t>(value);
    return BroadcastFirstAnswer(processes, [value](CProcess* p) { return p->SetProcessWord(value); });
}

int32_t CProcessType::SetTimeCodeInfo(SFicTimeCodeInfo* info)
{
    // Copies exactly the two stored words, 8 bytes, from the start of the host record.
    std::memcpy(timeCodeInfo, info, sizeof timeCodeInfo);
    return BroadcastFirstAnswer(processes, [info](CProcess* p) { return p->SetTimeCodeFields(info); });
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
    // The base Gestalt always answers 0, so only a subclass that answers selector 29 turns the
    // result into -7110. The three -100 words are written either way.
    Gestalt(29, &answer);
    return answer != 0 ? -7110 : 0;
}

int32_t CProcessType::Op25()
{
    return 0;
}

int32_t CProcessType::Op27()
{
    return 0;
}

int32_t CProcessType::NewInstance(int32_t* instance)
{
    // Page tables are loaded eagerly unless the open flag says otherwise. Without a preload, they
    // load lazily on the first GetPageTable miss.
    if (!GetWinPlugInOpenFlag())
        PreloadPageTables();
    return CreateInstance(instance);
}

int32_t CProcessType::DeleteProcess(int32_t instance)
{
    CProcess* process = FindProcess(instance);
    if (process == nullptr)
        return kNoProcess;
    // FindProcess has just found the process in this list, so std::find cannot return end. The
    // entry is removed before destruction so that nothing reaches a dying process through the
    // list.
    processes->erase(std::find(processes->begin(), processes->end(), process));
    DestroyProcess(process);
    return 0;
}

int32_t CProcessType::Op35(int16_t* out)
{
    *out = 0;
    return 0;
}

int32_t CProcessType::Op70(int32_t, char* a, int32_t* b)
{
    if (a == nullptr || b == nullptr)
        return -9013;
    *a = 0;
    *b = 0;
    return 0;
}

int32_t CProcessType::Op71(int32_t, int32_t* out)
{
    if (out == nullptr)
        return -9013;
    *out = 0;
    return 0;
}

int32_t CProcessType::GetGestalt21(int32_t, uint32_t* out)
{
    int32_t answer = 0;
    // Passes on both parts: the answer is written to out, and Gestalt's own result is the return
    // value.
    const int32_t result = Gestalt(21, &answer);
    *out = static_cast<uint32_t>(answer);
    return result;
}

int32_t CProcessType::Op77(int32_t, uint32_t, uint32_t, int32_t* out)
{
    *out = 1;
    return 0;
}

int32_t CProcessType::BroadcastByteA(uint8_t value)
{
    return BroadcastFirstAnswer(processes, [value](CProcess* p) { return p->BroadcastByteA(value); });
}

int32_t CProcessType::BroadcastByteB(uint8_t value)
{
    return BroadcastFirstAnswer(processes, [value](CProcess* p) { return p->BroadcastByteB(value); });
}

int32_t CProcessType::GetShortId(int16_t* id)
{
    *id = shortId;
    // The id is also the return value, so an unset type returns -1 instead of a success code.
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

int32_t CProcessType::Op140(int32_t, int32_t, int32_t, int16_t*)
{
    return 0;
}

int32_t CProcessType::SetTypeKind(int32_t a, int32_t b)
{
    // Only the second value is kept, while each process receives both.
    typeKind = static_cast<uint32_t>(b);
    return BroadcastFirstAnswer(processes, [a, b](CProcess* p) { return p->SetTypeKind(a, b); });
}

void CProcessType::PreloadPageTables()
{
    for (uint32_t type : kPageTableTypes)
        GetPageTable(type);
}

uint8_t* CProcessType::LoadPageTable(uint32_t resType)
{
    // The name is zeroed first, so an empty name from GetPageTableName still gives a valid Pascal
    // string.
    uint8_t wanted[256] = {0};
    GetPageTableName(wanted);
    // Switches to the plug-in's resource file. Every path below reaches RestoreResFile before
    // returning.
    const int16_t previous = UsePlugInResFile();
    digiext::Handle found = digiext::GetNamedResource(resType, wanted);
    uint8_t name[256];
    if (found != nullptr) {
        name[0] = 0;
        digiext::GetResourceInfo(found, nullptr, nullptr, name);
        // Even a resource found by name is checked again by name. One that does not match is
        // released and the indexed scan below takes over.
        if (!EqualPascal(name, wanted)) {
            digiext::ReleaseResource(found);
            found = nullptr;
        }
    }
    // Scans from the highest index down and stops at the first resource whose name matches. Each
    // rejected candidate is released.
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
    // Detaching before the file is restored keeps the handle valid and makes this code its owner.
    if (found != nullptr)
        digiext::DetachResource(found);
    RestoreResFile(previous);
    if (found == nullptr)
        return nullptr;
    const int32_t size = digiext::GetHandleSize(found);
    // Two zero bytes are added after the copied data. If the allocation fails, the result is null,
    // and the handle is still disposed.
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
    // On a hit, the stamp is refreshed and the cached buffer is returned, which may be null if the
    // earlier load found nothing. A failed load is therefore cached and not retried.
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
    // The slot takes the new type even if the load fails. The miss is then remembered until this
    // slot is evicted.
    oldest->buffer = LoadPageTable(resType);
    oldest->resType = resType;
    oldest->lastUse = now;
    return oldest->buffer;
}

void CProcessType::GetPageTableName(uint8_t* name)
{
    int32_t id = 0;
    // A failing type-id query gives an empty name. Otherwise the name is the four id bytes,
    // highest byte first, so the default 'swCl' gives a length of 4 followed by 's', 'w', 'C',
    // 'l'.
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
    // Indices are 1-based. Zero and negative indices never match, and the first process whose
    // GetIdB equals the index wins.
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
    // Returns a shared empty vector when there is no list, so callers can iterate without checking
    // for null.
    return processes != nullptr ? *processes : none;
}

int16_t CProcessType::GetTypeInputChannels()
{
    int16_t count = 0;
    // -1 asks the type as a whole rather than an instance. Any non-zero query result becomes a
    // CDAEError exception.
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

int32_t CProcessType::GetValueC(int32_t instance, int32_t* out)
{
    CProcess* process = FindProcess(instance);
    // Returns kNoProcess and leaves out untouched when no process has the index.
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

// Body macros chosen by an operation's Chain column. Process and GroupProcess return kNoProcess
// for an unknown index, ProcessOr0 returns 0, and ProcessRun and View drop the process's answer
// through RunOnProcess.
#define KG_TYPE_BODY_Process(Name, Args)                                                                               \
    return ForwardToProcess<&CProcess::Name, kNoProcess>(FindProcess(instance) KG_OP_AFTER_SECOND Args);
#define KG_TYPE_BODY_GroupProcess KG_TYPE_BODY_Process
#define KG_TYPE_BODY_ProcessOr0(Name, Args)                                                                            \
    return ForwardToProcess<&CProcess::Name, 0>(FindProcess(instance) KG_OP_AFTER_SECOND Args);
#define KG_TYPE_BODY_ProcessRun(Name, Args)                                                                            \
    return RunOnProcess<&CProcess::Name>(FindProcess(instance) KG_OP_AFTER_SECOND Args);
#define KG_TYPE_BODY_View KG_TYPE_BODY_ProcessRun
// Expands once per host operation. The operation's Chain column picks both the forwarding macro
// and the body macro, and the instance index is passed to FindProcess.
#define KG_TYPE_FORWARDER(Name, Selector, Group, Type, Process, Entry, Guard, Notify, Chain, Default, Result, Params, Args)     \
    KG_OP_TYPE_FORWARDS_##Chain(Result CProcessType::Name KG_OP_AFTER_FIRST Params{KG_TYPE_BODY_##Chain(Name, Args)})
KG_HOST_OPERATIONS(KG_TYPE_FORWARDER)
#undef KG_TYPE_FORWARDER
