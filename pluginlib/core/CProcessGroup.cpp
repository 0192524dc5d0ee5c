/*
 * Manages the plug-in's process types and passes host calls on to them. `Initialize` makes the
 * type list, lets a derived group fill it through `CreateProcessTypes`, moves held-back types to
 * the end, numbers the short ids and makes the host lock. Per-instance host calls find the type by
 * its four-character id and forward to it, and group-wide settings go to every type through
 * `BroadcastFirstAnswer`. `OpenProcess` and `CloseProcess` keep `openCount`: the first open makes
 * the SDS server and switches the resource file, and the last close undoes both. The SDS pointers,
 * the instance counter, the saved resource file and the cached lock service live at file scope, so
 * every group object in the module shares them.
 */
#include "CProcessGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "CDAEError.h"
#include "CDSPProcess.h"
#include "CProcess.h"
#include "CProcessType.h"
#include "HostServices.h"
#include "LibraryEntry.h"
#include "ResourceFileScope.h"
#include "hostlibs/Dae.h"
#include "hostlibs/DigiExt.h"
#include "hostlibs/HostLockService.h"
#include "platform/FourCC.h"

namespace {

// Module-wide SDS pointers: `OpenProcess` makes them when the server is null, and they are deleted
// when `openCount` falls back to zero, when a first open fails, or when the group is destroyed.
FicObjectRef g_sdsServer = nullptr;
FicObjectRef g_sdsObject = nullptr;
// Counts successful opens; only the group constructor resets it.
int16_t g_instanceCounter = 0;
// Resource file chosen on the first open; it is restored by the last close or by a failed first
// open.
int16_t g_savedResFile = 0;
HostLockService* g_lockService = nullptr;

HostLockService* LockService()
{
    // The service is cached only once the gestalt answers 0, so after a failed lookup the next
    // call asks again.
    if (g_lockService == nullptr) {
        intptr_t answer = 0;
        if (FicGestalt(kg::FourCC("pisi"), &answer) == 0)
            g_lockService = reinterpret_cast<HostLockService*>(answer);
    }
    return g_lockService;
}

/** Runs a type operation on the group's type of that id and answers its
 *  answer; a group without that type throws -7125 (from `FindProcessType`),
 *  which the entry table answers. Every per-instance call of the group that
 *  only passes on is one of these. */
template <auto Operation, typename... Args>
auto ForwardToType(CProcessGroup& group, uint32_t typeId, Args... args)
{
    return (group.FindProcessType(typeId)->*Operation)(args...);
}

// A type is held back while its reserved short is 0 and its type word is nonzero;
// `EnableProcessTypes` sets the short to 1, which releases it.
bool IsHeldBack(const CProcessType* type)
{
    return type->GetReservedShort() == 0 && type->GetTypeWordValue() != 0;
}

} // namespace

FicObject* GetGroupSDSServer()
{
    return g_sdsServer;
}

FicObject* GetGroupSDSObject()
{
    return g_sdsObject;
}

int16_t GetGroupInstanceCounter()
{
    return g_instanceCounter;
}

// A new group starts with no SDS server and a zero counter, whatever an earlier group left in
// these shared globals.
CProcessGroup::CProcessGroup()
{
    g_sdsServer = nullptr;
    g_sdsObject = nullptr;
    g_instanceCounter = 0;
}

CProcessGroup::~CProcessGroup()
{
    // Types and their processes go first, then the SDS server and the lock; qualified calls name
    // this class's versions, which are the ones that run during destruction anyway.
    CProcessGroup::Cleanup();
    CProcessGroup::DeleteSDSServer();
    CProcessGroup::DestroyHostLock();
}

int32_t CProcessGroup::Initialize()
{
    // The list must exist before `CreateProcessTypes`, because `AddProcessType` throws on a null
    // list; the interface's own `Initialize` answer is ignored, and the lock's answer becomes the
    // answer of `Initialize`.
    processTypes = new std::vector<CProcessType*>();
    CProcessGroupInterface::Initialize();
    CreateProcessTypes();
    RegisterProcessTypes();
    return CreateHostLock();
}

const std::vector<CProcessType*>& CProcessGroup::GetProcessTypes() const
{
    // The static empty list lets callers iterate before `Initialize` and after
    // `DeleteProcessTypes`.
    static const std::vector<CProcessType*> none;
    return processTypes != nullptr ? *processTypes : none;
}

void CProcessGroup::AddProcessType(CProcessType* type)
{
    if (type == nullptr || processTypes == nullptr)
        throw AddProcessTypeEx{};
    type->AddedToGroup();
    processTypes->push_back(type);
}

CProcessType* CProcessGroup::LookupProcessType(uint32_t typeId)
{
    if (processTypes == nullptr)
        return nullptr;
    for (CProcessType* type : *processTypes) {
        // `id` starts from a fixed value so the comparison never reads an uninitialised word; with
        // duplicate ids, the first type in list order wins.
        int32_t id = static_cast<int32_t>(0x20202020);
        type->GetTypeId(&id);
        if (static_cast<uint32_t>(id) == typeId)
            return type;
    }
    return nullptr;
}

// Throws instead of returning null, so forwarding callers need no null check and the exception
// carries -7125 out.
CProcessType* CProcessGroup::FindProcessType(uint32_t typeId)
{
    CProcessType* type = LookupProcessType(typeId);
    if (type == nullptr)
        throw CDAEError(-7125);
    return type;
}

CProcessType* CProcessGroup::FindProcessTypeByShortId(int32_t id)
{
    // Goes through `GetProcessTypes`, so before `Initialize` it simply finds nothing and throws.
    for (CProcessType* type : GetProcessTypes())
        if (type->GetShortIdValue() == id)
            return type;
    throw CDAEError(-7125);
}

int32_t CProcessGroup::GetProcessTypeShortId(uint32_t typeId)
{
    return ForwardToType<&CProcessType::GetShortIdValue>(*this, typeId);
}

// Empty here; a derived group adds its types with `AddProcessType`.
void CProcessGroup::CreateProcessTypes()
{
}

void CProcessGroup::RegisterProcessTypes()
{
    if (processTypes == nullptr)
        return;
    // Held-back types are collected first and moved afterwards, because erasing from the vector
    // inside the loop over it would break the loop's iterator. Example: [A, B held, C] becomes [A,
    // C, B], giving short ids A=1, C=2, B=3.
    std::vector<CProcessType*> heldBack;
    for (CProcessType* type : *processTypes)
        if (IsHeldBack(type))
            heldBack.push_back(type);
    for (CProcessType* type : heldBack) {
        processTypes->erase(std::find(processTypes->begin(), processTypes->end(), type));
        processTypes->push_back(type);
    }
    AssignShortIds();
}

void CProcessGroup::AssignShortIds()
{
    // Numbering restarts at 1 on every call, so re-registering after `EnableProcessTypes`
    // renumbers every type.
    int16_t counter = 1;
    for (CProcessType* type : GetProcessTypes()) {
        type->SetOwnerGroup(this);
        type->SetShortId(counter);
        ++counter;
    }
}

void CProcessGroup::DeleteProcessTypes()
{
    // A group whose initialisation never made the list has nothing to delete.
    if (processTypes == nullptr)
        return;
    for (CProcessType* type : *processTypes) {
        // Each type's processes are deleted before the type itself; nulling the list afterwards
        // makes a second call, such as the destructor's after an explicit `Cleanup`, do nothing.
        type->DeleteAllProcesses();
        delete type;
    }
    delete processTypes;
    processTypes = nullptr;
}

void CProcessGroup::Cleanup()
{
    DeleteProcessTypes();
}

int32_t CProcessGroup::CreateSDSServer()
{
    intptr_t answer = 0;
    // The server is made only when the gestalt answers 0 and `FicIsAlive` holds; otherwise both
    // pointers stay null. The answer is 0 either way.
    if (FicGestalt(kg::FourCC("hsds"), &answer) == 0 && FicIsAlive()) {
        g_sdsServer = FicNewServer();
        g_sdsObject = FicNewObject(g_sdsServer, FicFindStandardType(g_sdsServer, 57));
    }
    return 0;
}

int32_t CProcessGroup::DeleteSDSServer()
{
    // The object is deleted before the server it was made on; nulling both lets repeated calls and
    // the null check in `OpenProcess` work.
    if (g_sdsObject != nullptr) {
        FicDelete(g_sdsObject);
        g_sdsObject = nullptr;
    }
    if (g_sdsServer != nullptr) {
        FicDelete(g_sdsServer);
        g_sdsServer = nullptr;
    }
    return 0;
}

HostLockService* CProcessGroup::UsableLockService() const
{
    HostLockService* service = LockService();
    // Null when no lock was made, there is no service, or the service is below version 1; the lock
    // calls then only move the depth.
    if (hostLockHandle == 0 || service == nullptr || service->Version(service) < 1)
        return nullptr;
    return service;
}

int32_t CProcessGroup::CreateHostLock()
{
    hostLockDepth = 0;
    HostLockService* service = LockService();
    if (service != nullptr) {
        const int32_t version = service->Version(service);
        if (version < 1)
            return -7060;
        if (version >= 2) {
            // `GetGroupName` gives a Pascal string, a length byte followed by the characters; the
            // limit of 63 keeps it inside the 64-byte buffer. Example: {4,'E','c','h','o'} gives
            // "CProcessGroup<Echo>", while a failed or empty name gives
            // "CProcessGroup<<unknown>>".
            unsigned char name[64] = {0};
            const int32_t answer = GetGroupName(reinterpret_cast<char*>(name), 63);
            std::string text = (answer != 0 || name[0] == 0) ? std::string("<unknown>")
                                                             : std::string(reinterpret_cast<char*>(name + 1), name[0]);
            char lockName[128];
            std::snprintf(lockName, sizeof lockName, "CProcessGroup<%s>", text.c_str());
            hostLockHandle = service->CreateNamed(service, lockName);
        } else {
            hostLockHandle = service->Create(service);
        }
    }
    // The handle stays 0 when there is no service or the create call answered 0; both cases answer
    // -7075.
    return hostLockHandle == 0 ? -7075 : 0;
}

void CProcessGroup::DestroyHostLock()
{
    if (hostLockHandle == 0)
        return;
    HostLockService* service = LockService();
    if (service != nullptr && service->Version(service) >= 1)
        service->Destroy(service, hostLockHandle);
    // The handle is cleared even when the service could not destroy it, so a second call returns
    // early.
    hostLockHandle = 0;
}

int32_t CProcessGroup::AcquireHostLock()
{
    if (HostLockService* service = UsableLockService())
        service->Enter(service, hostLockHandle);
    // The depth counts up even without a usable service; the new depth is the answer.
    return ++hostLockDepth;
}

bool CProcessGroup::TryAcquireHostLock()
{
    HostLockService* service = UsableLockService();
    // The depth rises only when the lock was really entered.
    if (service == nullptr || service->TryEnter(service, hostLockHandle) == 0)
        return false;
    ++hostLockDepth;
    return true;
}

int32_t CProcessGroup::ReleaseHostLock()
{
    // Returns the depth that remains, which `YieldToHost` uses to count down to zero.
    --hostLockDepth;
    if (HostLockService* service = UsableLockService())
        service->Leave(service, hostLockHandle);
    return hostLockDepth;
}

int32_t CProcessGroup::GetName(uint32_t typeId, int32_t maxLength, char* name)
{
    if (typeId == 0x3F3F3F3Fu)
        return GetGroupName(name, static_cast<int16_t>(maxLength));
    return ForwardToType<&CProcessType::GetName>(*this, typeId, maxLength, name);
}

int32_t CProcessGroup::SetSampleRate(int32_t rate)
{
    // The group keeps the rate in its own field as well as sending it to each type.
    sampleRate = rate;
    return BroadcastFirstAnswer(processTypes, [rate](CProcessType* t) { return t->SetSampleRate(rate); });
}

int32_t CProcessGroup::SetProcessWord(int32_t processWord)
{
    return BroadcastFirstAnswer(processTypes, [processWord](CProcessType* t) { return t->SetProcessWord(processWord); });
}

int32_t CProcessGroup::SetTimeCodeInfo(SFicTimeCodeInfo* info)
{
    CProcessGroupInterface::SetTimeCodeInfo(info);
    return BroadcastFirstAnswer(processTypes, [info](CProcessType* t) { return t->SetTimeCodeInfo(info); });
}

int32_t CProcessGroup::Op25()
{
    return BroadcastFirstAnswer(processTypes, [](CProcessType* t) { return t->Op25(); });
}

int32_t CProcessGroup::Op27()
{
    return BroadcastFirstAnswer(processTypes, [](CProcessType* t) { return t->Op27(); });
}

int32_t CProcessGroup::OpenProcess(uint32_t typeId, int32_t* instance)
{
    if (g_sdsServer == nullptr)
        CreateSDSServer();
    // The resource file is switched only for the first open, and only when `GetWinPlugInOpenFlag`
    // is false.
    if (!GetWinPlugInOpenFlag() && openCount == 0) {
        g_savedResFile = UsePlugInResFile();
        digiext::UseResFile(g_savedResFile);
    }
    if (const int32_t answer = CProcessGroupInterface::OpenProcess(typeId, instance))
        return answer;
    const int32_t answer = FindProcessType(typeId)->NewInstance(instance);
    // A success raises both counters. A failure with nothing else open drops the SDS server and
    // the resource file again, so the state matches an `openCount` of 0.
    if (answer == 0) {
        ++g_instanceCounter;
        ++openCount;
    } else if (openCount == 0) {
        DeleteSDSServer();
        RestoreResFile(g_savedResFile);
    }
    return answer;
}

int32_t CProcessGroup::CloseProcess(uint32_t typeId, int32_t instance)
{
    // An unknown id throws here, before any count changes; the last real close tears down the SDS
    // server and restores the resource file.
    const int32_t answer = FindProcessType(typeId)->DeleteProcess(instance);
    // Only a process that was really closed counts down.
    if (answer != 0)
        return answer;
    --openCount;
    if (openCount == 0) {
        DeleteSDSServer();
        RestoreResFile(g_savedResFile);
    }
    return answer;
}

int32_t CProcessGroup::GetProcessTypeCount(int16_t* count)
{
    int16_t n = 0;
    // Held-back types are not counted: [A, C, B held] gives 2.
    for (CProcessType* type : GetProcessTypes())
        if (!IsHeldBack(type))
            ++n;
    *count = n;
    return 0;
}

int32_t CProcessGroup::Op48(int32_t* out1, int32_t* out2, uint32_t typeId, int32_t instance, int32_t fifth)
{
    CProcessType* type = FindProcessType(typeId);
    // That value in `*out2` on entry asks for `GetWordJ` of a DSP process. A process that is not a
    // `CDSPProcess` leaves `*out2` unchanged and still answers 0. An unknown id has already thrown
    // above.
    if (*out2 == 0x47892354) {
        if (auto* dsp = dynamic_cast<CDSPProcess*>(type->FindProcess(instance)))
            *out2 = dsp->GetWordJ();
        return 0;
    }
    if (const int32_t answer = CProcessGroupInterface::Op48(out1, out2, typeId, instance, fifth))
        return answer;
    // The base version sets `*out1` to 0 and answers 0; then `GetValueC` fills `*out1` and
    // `GetValueD` fills `*out2`, and the first nonzero answer stops the chain.
    if (const int32_t answer = type->GetValueC(instance, out1))
        return answer;
    return type->GetValueD(instance, out2);
}

int32_t CProcessGroup::Op49(int32_t* out1, int32_t* out2, uint32_t typeId, int32_t instance, int32_t fifth)
{
    return Op48(out1, out2, typeId, instance, fifth);
}

int32_t CProcessGroup::Op72()
{
    return 0;
}

int32_t CProcessGroup::BroadcastByteA(uint8_t value)
{
    return BroadcastFirstAnswer(processTypes, [value](CProcessType* t) { return t->BroadcastByteA(value); });
}

int32_t CProcessGroup::BroadcastByteB(uint8_t value)
{
    return BroadcastFirstAnswer(processTypes, [value](CProcessType* t) { return t->BroadcastByteB(value); });
}

int32_t CProcessGroup::EnableProcessTypes(int32_t code)
{
    bool any = false;
    for (CProcessType* type : GetProcessTypes()) {
        // A matching type with reserved short 0 is released; it keeps its place at the end of the
        // list, and re-registration only renumbers the short ids. The answer is always 0.
        if (static_cast<int32_t>(type->GetTypeWordValue()) == code && type->GetReservedShort() == 0) {
            type->SetReservedShort(1);
            any = true;
        }
    }
    if (any)
        RegisterProcessTypes();
    return 0;
}

int32_t CProcessGroup::Gestalt(uint32_t typeId, int32_t selector, int32_t* value)
{
    // Uses `LookupProcessType`, so an unknown id answers -7125 without throwing.
    CProcessType* type = LookupProcessType(typeId);
    if (type == nullptr)
        return -7125;
    return type->Gestalt(selector, value);
}

int32_t CProcessGroup::GetControlNameByID(uint32_t typeId, int32_t instance, int32_t index, uint8_t* text)
{
    CProcessType* type = FindProcessType(typeId);
    int32_t answer = type->GetControlNameByID(instance, index, text);
    // The fallback applies only when the type has no name for id 2. The channel getters' answers
    // are ignored, and counts left at 0 make the fallback not apply. `text` gets length 11 plus 11
    // characters, so it must hold 12 bytes.
    if (answer != 0 && index == 2) {
        int16_t inputs = 0;
        int16_t outputs = 0;
        type->GetInputChannels(instance, &inputs);
        type->GetOutputChannels(instance, &outputs);
        if (inputs == 2 && outputs == 2) {
            static const char kText[] = "stereo mode";
            text[0] = sizeof kText - 1;
            std::memcpy(text + 1, kText, sizeof kText - 1);
            answer = 0;
        }
    }
    return answer;
}

int32_t CProcessGroup::SetTypeKind(int32_t first, int32_t second)
{
    // Stores the word itself as the base does, since the base version is not called.
    hostWord = static_cast<uint32_t>(second);
    return BroadcastFirstAnswer(processTypes, [first, second](CProcessType* t) { return t->SetTypeKind(first, second); });
}

/** The three view calls first ask the interface's own answer (0), as the host
 *  expects of a group, and pass on only when it is 0. */
#define KG_GROUP_BODY_View(Name, Args)                                                                                 \
    if (const int32_t answer = CProcessGroupInterface::Name Args)                                                      \
        return answer;                                                                                                 \
    return ForwardToType<&CProcessType::Name>(*this, KG_OP_UNPAREN Args);
// In this class all four per-instance kinds expand to a direct forward to the type's member of the
// same name.
#define KG_GROUP_BODY_Pass(Name, Args) return ForwardToType<&CProcessType::Name>(*this, KG_OP_UNPAREN Args);
#define KG_GROUP_BODY_Type KG_GROUP_BODY_Pass
#define KG_GROUP_BODY_Process KG_GROUP_BODY_Pass
#define KG_GROUP_BODY_ProcessOr0 KG_GROUP_BODY_Pass
#define KG_GROUP_BODY_ProcessRun KG_GROUP_BODY_Pass
#define KG_GROUP_FORWARDER(Name, Selector, Group, Type, Process, Entry, Guard, Notify, Chain, Default, Result, Params, Args)    \
    KG_OP_GROUP_FORWARDS_##Chain(Result CProcessGroup::Name Params{KG_GROUP_BODY_##Chain(Name, Args)})
// Defines one member for each operation row whose chain kind the group forwards, with the body
// chosen by that kind.
KG_HOST_OPERATIONS(KG_GROUP_FORWARDER)
#undef KG_GROUP_FORWARDER
