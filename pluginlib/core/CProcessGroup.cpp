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

FicObjectRef g_sdsServer = nullptr;
FicObjectRef g_sdsObject = nullptr;
int16_t g_instanceCounter = 0;
int16_t g_savedResFile = 0;
HostLockService* g_lockService = nullptr;

HostLockService* LockService()
{
    if (g_lockService == nullptr) {
        intptr_t answer = 0;
        if (FicGestalt(kg::FourCC("pisi"), &answer) == 0)
            g_lockService = reinterpret_cast<HostLockService*>(answer);
    }
    return g_lockService;
}

/** Calls an operation on every type; the first non-zero answer wins, every
 *  type is called. */
template <typename F>
int32_t Broadcast(const std::vector<CProcessType*>* types, F&& call)
{
    int32_t result = 0;
    if (types == nullptr)
        return 0;
    for (CProcessType* type : *types) {
        const int32_t answer = call(type);
        if (result == 0)
            result = answer;
    }
    return result;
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

CProcessGroup::CProcessGroup()
{
    g_sdsServer = nullptr;
    g_sdsObject = nullptr;
    g_instanceCounter = 0;
}

CProcessGroup::~CProcessGroup()
{
    CProcessGroup::Cleanup();
    CProcessGroup::DeleteSDSServer();
    CProcessGroup::DestroyHostLock();
}

int32_t CProcessGroup::Initialize()
{
    processTypes = new std::vector<CProcessType*>();
    CProcessGroupInterface::Initialize();
    CreateProcessTypes();
    RegisterProcessTypes();
    return CreateHostLock();
}

const std::vector<CProcessType*>& CProcessGroup::GetProcessTypes() const
{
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
        int32_t id = static_cast<int32_t>(0x20202020);
        type->GetTypeId(&id);
        if (static_cast<uint32_t>(id) == typeId)
            return type;
    }
    return nullptr;
}

CProcessType* CProcessGroup::FindProcessType(uint32_t typeId)
{
    CProcessType* type = LookupProcessType(typeId);
    if (type == nullptr)
        throw CDAEError(-7125);
    return type;
}

CProcessType* CProcessGroup::FindProcessTypeByShortId(int32_t id)
{
    for (CProcessType* type : GetProcessTypes())
        if (type->GetShortIdValue() == id)
            return type;
    throw CDAEError(-7125);
}

int32_t CProcessGroup::GetProcessTypeShortId(uint32_t typeId)
{
    return ForwardToType<&CProcessType::GetShortIdValue>(*this, typeId);
}

void CProcessGroup::CreateProcessTypes()
{
}

void CProcessGroup::RegisterProcessTypes()
{
    if (processTypes == nullptr)
        return;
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
    if (FicGestalt(kg::FourCC("hsds"), &answer) == 0 && FicIsAlive()) {
        g_sdsServer = FicNewServer();
        g_sdsObject = FicNewObject(g_sdsServer, FicFindStandardType(g_sdsServer, 57));
    }
    return 0;
}

int32_t CProcessGroup::DeleteSDSServer()
{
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
    return hostLockHandle == 0 ? -7075 : 0;
}

void CProcessGroup::DestroyHostLock()
{
    if (hostLockHandle == 0)
        return;
    HostLockService* service = LockService();
    if (service != nullptr && service->Version(service) >= 1)
        service->Destroy(service, hostLockHandle);
    hostLockHandle = 0;
}

int32_t CProcessGroup::AcquireHostLock()
{
    if (HostLockService* service = UsableLockService())
        service->Enter(service, hostLockHandle);
    return ++hostLockDepth;
}

bool CProcessGroup::TryAcquireHostLock()
{
    HostLockService* service = UsableLockService();
    if (service == nullptr || service->TryEnter(service, hostLockHandle) == 0)
        return false;
    ++hostLockDepth;
    return true;
}

int32_t CProcessGroup::ReleaseHostLock()
{
    --hostLockDepth;
    if (HostLockService* service = UsableLockService())
        service->Leave(service, hostLockHandle);
    return hostLockDepth;
}

int32_t CProcessGroup::Op8(uint32_t typeId, int32_t instance, Rect* rect)
{
    if (const int32_t answer = CProcessGroupInterface::Op8(typeId, instance, rect))
        return answer;
    return ForwardToType<&CProcessType::GetViewSize>(*this, typeId, instance, rect);
}

int32_t CProcessGroup::Op9(uint32_t typeId, int32_t instance, OpaqueGrafPtr* port)
{
    if (const int32_t answer = CProcessGroupInterface::Op9(typeId, instance, port))
        return answer;
    return ForwardToType<&CProcessType::ConnectControlViews>(*this, typeId, instance, port);
}

int32_t CProcessGroup::Op10(uint32_t typeId, int32_t instance, Point point)
{
    if (const int32_t answer = CProcessGroupInterface::Op10(typeId, instance, point))
        return answer;
    return ForwardToType<&CProcessType::SetViewPosition>(*this, typeId, instance, point);
}

int32_t CProcessGroup::GetTypeName(uint32_t typeId, int32_t maxLength, char* name)
{
    if (typeId == 0x3F3F3F3Fu)
        return GetGroupName(name, static_cast<int16_t>(maxLength));
    return ForwardToType<&CProcessType::GetName>(*this, typeId, maxLength, name);
}

int32_t CProcessGroup::SetSampleRate(int32_t rate)
{
    sampleRate = rate;
    return Broadcast(processTypes, [rate](CProcessType* t) { return t->SetSampleRate(rate); });
}

int32_t CProcessGroup::Op16(int32_t processWord)
{
    return Broadcast(processTypes, [processWord](CProcessType* t) { return t->SetProcessWord(processWord); });
}

int32_t CProcessGroup::SetTimeCodeInfo(SFicTimeCodeInfo* info)
{
    CProcessGroupInterface::SetTimeCodeInfo(info);
    return Broadcast(processTypes, [info](CProcessType* t) { return t->SetTimeCodeInfo(info); });
}

int32_t CProcessGroup::Op25()
{
    return Broadcast(processTypes, [](CProcessType* t) { return t->Op25(); });
}

int32_t CProcessGroup::Op27()
{
    return Broadcast(processTypes, [](CProcessType* t) { return t->Op26(); });
}

int32_t CProcessGroup::OpenProcess(uint32_t typeId, int32_t* instance)
{
    if (g_sdsServer == nullptr)
        CreateSDSServer();
    if (!GetWinPlugInOpenFlag() && openCount == 0) {
        g_savedResFile = UsePlugInResFile();
        digiext::UseResFile(g_savedResFile);
    }
    if (const int32_t answer = CProcessGroupInterface::OpenProcess(typeId, instance))
        return answer;
    const int32_t answer = FindProcessType(typeId)->NewInstance(instance);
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
    for (CProcessType* type : GetProcessTypes())
        if (!IsHeldBack(type))
            ++n;
    *count = n;
    return 0;
}

int32_t CProcessGroup::Op48(int32_t* out1, int32_t* out2, uint32_t typeId, int32_t instance, int32_t fifth)
{
    CProcessType* type = FindProcessType(typeId);
    if (*out2 == 0x47892354) {
        if (auto* dsp = dynamic_cast<CDSPProcess*>(type->FindProcess(instance)))
            *out2 = dsp->GetWordJ();
        return 0;
    }
    if (const int32_t answer = CProcessGroupInterface::Op48(out1, out2, typeId, instance, fifth))
        return answer;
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

int32_t CProcessGroup::Op105(uint8_t value)
{
    return Broadcast(processTypes, [value](CProcessType* t) { return t->BroadcastByteA(value); });
}

int32_t CProcessGroup::Op108(uint8_t value)
{
    return Broadcast(processTypes, [value](CProcessType* t) { return t->BroadcastByteB(value); });
}

int32_t CProcessGroup::EnableProcessTypes(int32_t code)
{
    bool any = false;
    for (CProcessType* type : GetProcessTypes()) {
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
    CProcessType* type = LookupProcessType(typeId);
    if (type == nullptr)
        return -7125;
    return type->Gestalt(selector, value);
}

int32_t CProcessGroup::Op116(uint32_t typeId, int32_t instance, int32_t index, uint8_t* text)
{
    CProcessType* type = FindProcessType(typeId);
    int32_t answer = type->GetControlNameByID(instance, index, text);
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

int32_t CProcessGroup::Op141(int32_t first, int32_t second)
{
    hostWord = static_cast<uint32_t>(second);
    return Broadcast(processTypes, [first, second](CProcessType* t) { return t->SetTypeKind(first, second); });
}

int32_t CProcessGroup::Draw(uint32_t typeId, int32_t instance, Rect* rect)
{
    return ForwardToType<&CProcessType::Draw>(*this, typeId, instance, rect);
}

int32_t CProcessGroup::MouseDown(uint32_t typeId, int32_t instance, EventRecord* event)
{
    return ForwardToType<&CProcessType::MouseDown>(*this, typeId, instance, event);
}

int32_t CProcessGroup::KeyDown(uint32_t typeId, int32_t instance, EventRecord* event, uint8_t* handled)
{
    return ForwardToType<&CProcessType::KeyDown>(*this, typeId, instance, event, handled);
}

int32_t CProcessGroup::DoIdle(uint32_t typeId, int32_t instance, EventRecord* event)
{
    return ForwardToType<&CProcessType::DoIdle>(*this, typeId, instance, event);
}

int32_t CProcessGroup::Op12(uint32_t typeId, int32_t* out)
{
    return ForwardToType<&CProcessType::Op13>(*this, typeId, out);
}

int32_t CProcessGroup::ActivateView(uint32_t typeId, int32_t instance)
{
    return ForwardToType<&CProcessType::ActivateView>(*this, typeId, instance);
}

int32_t CProcessGroup::DeactivateView(uint32_t typeId, int32_t instance)
{
    return ForwardToType<&CProcessType::DeactivateView>(*this, typeId, instance);
}

int32_t CProcessGroup::GetInputChannelCount(uint32_t typeId, int32_t instance, int16_t* channels)
{
    return ForwardToType<&CProcessType::GetInputChannels>(*this, typeId, instance, channels);
}

int32_t CProcessGroup::GetStemFormats(uint32_t typeId, int32_t instance, SFicPlugInStemFormats* formats)
{
    return ForwardToType<&CProcessType::GetDefaultTriple>(*this, typeId, instance, formats);
}

int32_t CProcessGroup::Op24(uint32_t typeId, int32_t instance, EventRecord* event)
{
    return ForwardToType<&CProcessType::Op8>(*this, typeId, instance, event);
}

int32_t CProcessGroup::GetOutputChannelCount(uint32_t typeId, int32_t instance, int16_t* channels)
{
    return ForwardToType<&CProcessType::GetOutputChannels>(*this, typeId, instance, channels);
}

int32_t CProcessGroup::Op30(uint32_t typeId, int32_t instance)
{
    return ForwardToType<&CProcessType::Slot148>(*this, typeId, instance);
}

int32_t CProcessGroup::SetNumInputs(uint32_t typeId, int32_t instance, int16_t channels)
{
    return ForwardToType<&CProcessType::SetNumInputs>(*this, typeId, instance, channels);
}

int32_t CProcessGroup::SetNumOutputs(uint32_t typeId, int32_t instance, int16_t channels)
{
    return ForwardToType<&CProcessType::SetNumOutputs>(*this, typeId, instance, channels);
}

int32_t CProcessGroup::Op35(uint32_t typeId, int16_t* out)
{
    return ForwardToType<&CProcessType::Op32>(*this, typeId, out);
}

int32_t CProcessGroup::IsInputConnected(uint32_t typeId, int32_t instance, int32_t index, uint8_t* connected)
{
    return ForwardToType<&CProcessType::IsInputConnected>(*this, typeId, instance, index, connected);
}

int32_t CProcessGroup::IsOutputFree(uint32_t typeId, int32_t instance, int32_t index, uint8_t* isFree)
{
    return ForwardToType<&CProcessType::IsOutputFree>(*this, typeId, instance, index, isFree);
}

int32_t CProcessGroup::IsOutputConnected(uint32_t typeId, int32_t instance, int32_t index, uint8_t* connected)
{
    return ForwardToType<&CProcessType::IsOutputConnected>(*this, typeId, instance, index, connected);
}

int32_t CProcessGroup::ConnectInput(uint32_t typeId, int32_t instance, int32_t index, intptr_t connection)
{
    return ForwardToType<&CProcessType::ConnectInput>(*this, typeId, instance, index, connection);
}

int32_t CProcessGroup::ConnectOutput(uint32_t typeId, int32_t instance, int32_t index, intptr_t connection)
{
    return ForwardToType<&CProcessType::ConnectOutput>(*this, typeId, instance, index, connection);
}

int32_t CProcessGroup::DisconnectInput(uint32_t typeId, int32_t instance, int32_t index)
{
    return ForwardToType<&CProcessType::DisconnectInput>(*this, typeId, instance, index);
}

int32_t CProcessGroup::DisconnectOutput(uint32_t typeId, int32_t instance, int32_t index)
{
    return ForwardToType<&CProcessType::DisconnectOutput>(*this, typeId, instance, index);
}

int32_t CProcessGroup::GetNumControls(uint32_t typeId, int32_t instance, int16_t* count)
{
    return ForwardToType<&CProcessType::GetNumControls>(*this, typeId, instance, count);
}

int32_t CProcessGroup::GetBypassControlIndex(uint32_t typeId, int32_t instance, int32_t* controlIndex)
{
    return ForwardToType<&CProcessType::GetBypassControlIndex>(*this, typeId, instance, controlIndex);
}

int32_t CProcessGroup::IsControlAutomatable(uint32_t typeId, int32_t instance, int32_t index, int16_t* automatable)
{
    return ForwardToType<&CProcessType::IsControlAutomatable>(*this, typeId, instance, index, automatable);
}

int32_t CProcessGroup::GetControlStepCount(uint32_t typeId, int32_t instance, int32_t index, int32_t* steps)
{
    return ForwardToType<&CProcessType::GetControlStepCount>(*this, typeId, instance, index, steps);
}

int32_t CProcessGroup::GetControlName(uint32_t typeId, int32_t instance, int32_t index, char* name)
{
    return ForwardToType<&CProcessType::GetControlName>(*this, typeId, instance, index, name);
}

int32_t CProcessGroup::GetControlNameWithLimit(int32_t typeId, int32_t instance, int32_t index, char* name,
                                               int32_t maxLength, uint32_t type, int16_t* out)
{
    return ForwardToType<&CProcessType::GetControlNameWithLimit>(*this, typeId, instance, index, name, maxLength, type,
                                                                 out);
}

int32_t CProcessGroup::GetControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t* value)
{
    return ForwardToType<&CProcessType::GetControlValue>(*this, typeId, instance, index, value);
}

int32_t CProcessGroup::SetControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t value)
{
    return ForwardToType<&CProcessType::SetControlValue>(*this, typeId, instance, index, value);
}

int32_t CProcessGroup::Op64(uint32_t typeId, int32_t instance, int32_t value, SFicAutoTimeRampData* ramp)
{
    return ForwardToType<&CProcessType::Slot52>(*this, typeId, instance, value, ramp);
}

intptr_t CProcessGroup::Op65(uint32_t typeId, int32_t instance, int32_t value)
{
    return ForwardToType<&CProcessType::Slot53>(*this, typeId, instance, value);
}

intptr_t CProcessGroup::Op66(uint32_t typeId, int32_t instance, int32_t value)
{
    return ForwardToType<&CProcessType::Slot54>(*this, typeId, instance, value);
}

int32_t CProcessGroup::GetPageCount(uint32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage)
{
    return ForwardToType<&CProcessType::GetPageCount>(*this, typeId, instance, tableType, controlsPerPage);
}

int32_t CProcessGroup::GetPageTableEntry(int32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage,
                                         int16_t page, int16_t position)
{
    return ForwardToType<&CProcessType::GetPageTableEntry>(*this, typeId, instance, tableType, controlsPerPage, page,
                                                           position);
}

int32_t CProcessGroup::HasPageLayout(uint32_t typeId, int32_t instance, uint32_t tableType, int16_t controlsPerPage)
{
    return ForwardToType<&CProcessType::HasPageLayout>(*this, typeId, instance, tableType, controlsPerPage);
}

int32_t CProcessGroup::Op70(uint32_t typeId, int32_t instance, char* text, int32_t* out)
{
    return ForwardToType<&CProcessType::Op56>(*this, typeId, instance, text, out);
}

int32_t CProcessGroup::Op71(uint32_t typeId, int32_t instance, int32_t* out)
{
    return ForwardToType<&CProcessType::Op57>(*this, typeId, instance, out);
}

int32_t CProcessGroup::SetBypass(uint32_t typeId, int32_t instance, int32_t value, uint8_t on)
{
    return ForwardToType<&CProcessType::SetBypass>(*this, typeId, instance, value, on);
}

int32_t CProcessGroup::IsBypassed(uint32_t typeId, int32_t instance, int32_t value, uint8_t* bypassed)
{
    return ForwardToType<&CProcessType::IsBypassed>(*this, typeId, instance, value, bypassed);
}

int32_t CProcessGroup::Op75(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToType<&CProcessType::Slot59>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::Op76(uint32_t typeId, int32_t instance, int32_t value, uint8_t* out)
{
    return ForwardToType<&CProcessType::Slot60>(*this, typeId, instance, value, out);
}

int32_t CProcessGroup::Op77(uint32_t typeId, int32_t instance, uint32_t value, uint32_t value2, int32_t* out)
{
    return ForwardToType<&CProcessType::Op63>(*this, typeId, instance, value, value2, out);
}

int32_t CProcessGroup::Op78(uint32_t typeId, int32_t instance, uint32_t* gestaltAnswer)
{
    return ForwardToType<&CProcessType::GetGestalt21>(*this, typeId, instance, gestaltAnswer);
}

int32_t CProcessGroup::QueryTypeFeature(uint32_t typeId, int32_t instance, uint32_t featureMask, uint32_t* bypassIndex)
{
    return ForwardToType<&CProcessType::QueryTypeFeature>(*this, typeId, instance, featureMask, bypassIndex);
}

int32_t CProcessGroup::GetNumMeters(uint32_t typeId, int32_t instance, int32_t* meterCount)
{
    return ForwardToType<&CProcessType::GetNumMeters>(*this, typeId, instance, meterCount);
}

int32_t CProcessGroup::GetMeterValue(uint32_t typeId, int32_t instance, int32_t meterIndex, int32_t* level)
{
    return ForwardToType<&CProcessType::GetMeterValue>(*this, typeId, instance, meterIndex, level);
}

int32_t CProcessGroup::Op82(uint32_t typeId, int32_t instance, int32_t meterIndex, char* meterName)
{
    return ForwardToType<&CProcessType::Slot64>(*this, typeId, instance, meterIndex, meterName);
}

int32_t CProcessGroup::GetMeterOrientation(uint32_t typeId, int32_t instance, int32_t meterIndex, int32_t* orientation)
{
    return ForwardToType<&CProcessType::GetMeterOrientation>(*this, typeId, instance, meterIndex, orientation);
}

int32_t CProcessGroup::GetNumMetersOfType(uint32_t typeId, int32_t instance, int32_t meterType, int32_t* meterCount)
{
    return ForwardToType<&CProcessType::GetNumMetersOfType>(*this, typeId, instance, meterType, meterCount);
}

int32_t CProcessGroup::GetMeterIndexOfType(uint32_t typeId, int32_t instance, int32_t meterType, int32_t nth,
                                           int32_t* meterIndex)
{
    return ForwardToType<&CProcessType::GetMeterIndexOfType>(*this, typeId, instance, meterType, nth, meterIndex);
}

int32_t CProcessGroup::GetClip(uint32_t typeId, int32_t instance, uint8_t* clipped)
{
    return ForwardToType<&CProcessType::GetClip>(*this, typeId, instance, clipped);
}

int32_t CProcessGroup::ClearClips(uint32_t typeId, int32_t instance)
{
    return ForwardToType<&CProcessType::ClearClips>(*this, typeId, instance);
}

int32_t CProcessGroup::Op88(uint32_t typeId, int32_t instance, int32_t value, int32_t value2, uint8_t value3)
{
    return ForwardToType<&CProcessType::Slot71>(*this, typeId, instance, value, value2, value3);
}

int32_t CProcessGroup::Op89(uint32_t typeId, int32_t instance, uint8_t* out)
{
    return ForwardToType<&CProcessType::Slot72>(*this, typeId, instance, out);
}

int32_t CProcessGroup::Op90(uint32_t typeId, int32_t instance, int32_t value, void* data, uint8_t* out)
{
    return ForwardToType<&CProcessType::Slot73>(*this, typeId, instance, value, data, out);
}

int32_t CProcessGroup::Op91(uint32_t typeId, int32_t instance)
{
    return ForwardToType<&CProcessType::Slot74>(*this, typeId, instance);
}

int32_t CProcessGroup::Op92(uint32_t typeId, int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToType<&CProcessType::Slot75>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::GetNumChunks(uint32_t typeId, int32_t instance, int32_t* chunkCount)
{
    return ForwardToType<&CProcessType::GetNumChunks>(*this, typeId, instance, chunkCount);
}

int32_t CProcessGroup::GetChunkID(uint32_t typeId, int32_t instance, int32_t index, uint32_t* id)
{
    return ForwardToType<&CProcessType::GetChunkID>(*this, typeId, instance, index, id);
}

int32_t CProcessGroup::GetChunkName(uint32_t typeId, int32_t instance, uint32_t id, uint8_t* name)
{
    return ForwardToType<&CProcessType::GetChunkName>(*this, typeId, instance, id, name);
}

int32_t CProcessGroup::GetChunkSize(uint32_t typeId, int32_t instance, uint32_t id, int32_t* size)
{
    return ForwardToType<&CProcessType::GetChunkSize>(*this, typeId, instance, id, size);
}

int32_t CProcessGroup::GetChunk(uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    return ForwardToType<&CProcessType::GetChunk>(*this, typeId, instance, id, chunk);
}

int32_t CProcessGroup::SetChunk(uint32_t typeId, int32_t instance, uint32_t id, SFicPlugInChunk* chunk)
{
    return ForwardToType<&CProcessType::SetChunk>(*this, typeId, instance, id, chunk);
}

int32_t CProcessGroup::CompareChunk(uint32_t typeId, int32_t instance, SFicPlugInChunk* chunk, uint8_t* equal)
{
    return ForwardToType<&CProcessType::CompareChunk>(*this, typeId, instance, chunk, equal);
}

int32_t CProcessGroup::Op100(uint32_t typeId, int32_t instance, char* text)
{
    return ForwardToType<&CProcessType::Slot84>(*this, typeId, instance, text);
}

int32_t CProcessGroup::Op101(uint32_t typeId, int32_t instance, void* data)
{
    return ForwardToType<&CProcessType::Slot85>(*this, typeId, instance, data);
}

int32_t CProcessGroup::GetChangeCount(uint32_t typeId, int32_t instance, int32_t* changeCount)
{
    return ForwardToType<&CProcessType::GetChangeCount>(*this, typeId, instance, changeCount);
}

int32_t CProcessGroup::Op106(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToType<&CProcessType::Slot87>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::GetShortValue(uint32_t typeId, int32_t instance, int16_t* value)
{
    return ForwardToType<&CProcessType::GetShortValue>(*this, typeId, instance, value);
}

int32_t CProcessGroup::GetShortValueAsLong(uint32_t typeId, int32_t instance, int32_t* value)
{
    return ForwardToType<&CProcessType::GetShortValueAsLong>(*this, typeId, instance, value);
}

int32_t CProcessGroup::Op114(uint32_t typeId, int32_t* typeWord)
{
    return ForwardToType<&CProcessType::GetTypeWord>(*this, typeId, typeWord);
}

int32_t CProcessGroup::GetDefaultStreamFormat(uint32_t typeId, int32_t instance, int16_t value, int16_t value2,
                                              char* format)
{
    return ForwardToType<&CProcessType::GetDefaultStreamFormat>(*this, typeId, instance, value, value2, format);
}

int32_t CProcessGroup::CheckStreamFormat(uint32_t typeId, int32_t instance, int16_t value, int16_t value2, char* format)
{
    return ForwardToType<&CProcessType::CheckStreamFormat>(*this, typeId, instance, value, value2, format);
}

int32_t CProcessGroup::Op119(int32_t typeId, int32_t instance, int16_t value, int16_t value2, int16_t value3,
                             int16_t* out)
{
    return ForwardToType<&CProcessType::Slot95>(*this, typeId, instance, value, value2, value3, out);
}

int32_t CProcessGroup::Op120(int32_t typeId, int32_t instance, int16_t value, int16_t value2, int16_t value3,
                             int16_t value4, char* text)
{
    return ForwardToType<&CProcessType::Slot96>(*this, typeId, instance, value, value2, value3, value4, text);
}

int32_t CProcessGroup::CopyOfflineConnectionWords(uint32_t typeId, int32_t instance)
{
    return ForwardToType<&CProcessType::CopyOfflineConnectionWords>(*this, typeId, instance);
}

int32_t CProcessGroup::Op122(uint32_t typeId, int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToType<&CProcessType::Slot98>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::Op123(uint32_t typeId, int32_t instance, int16_t value, int32_t value2, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot99>(*this, typeId, instance, value, value2, out);
}

int32_t CProcessGroup::AddOfflineFrameCount(uint32_t typeId, int32_t instance, int32_t* frames)
{
    return ForwardToType<&CProcessType::AddOfflineFrameCount>(*this, typeId, instance, frames);
}

int32_t CProcessGroup::RenderBlock(uint32_t typeId, int32_t instance, int32_t* frames)
{
    return ForwardToType<&CProcessType::RenderBlock>(*this, typeId, instance, frames);
}

int32_t CProcessGroup::AddToControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t delta)
{
    return ForwardToType<&CProcessType::AddToControlValue>(*this, typeId, instance, index, delta);
}

int32_t CProcessGroup::Op127(uint32_t typeId, int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot113>(*this, typeId, instance, index, out);
}

int32_t CProcessGroup::GetInstanceNameID(uint32_t typeId, int32_t instance, void** nameId)
{
    return ForwardToType<&CProcessType::GetInstanceNameID>(*this, typeId, instance, nameId);
}

int32_t CProcessGroup::GetControlNameID(uint32_t typeId, int32_t instance, int32_t index, void** nameId)
{
    return ForwardToType<&CProcessType::GetControlNameID>(*this, typeId, instance, index, nameId);
}

int32_t CProcessGroup::IsControlContinuous(uint32_t typeId, int32_t instance, int32_t index, int32_t* continuous)
{
    return ForwardToType<&CProcessType::IsControlContinuous>(*this, typeId, instance, index, continuous);
}

int32_t CProcessGroup::Op131(uint32_t typeId, int32_t instance, int32_t index, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot115>(*this, typeId, instance, index, out);
}

int32_t CProcessGroup::GetControlValueTextC(int32_t typeId, int32_t instance, int32_t index, int32_t value, char* text,
                                            int32_t maxLength)
{
    return ForwardToType<&CProcessType::GetControlValueTextC>(*this, typeId, instance, index, value, text, maxLength);
}

int32_t CProcessGroup::GetControlHighlight(uint32_t typeId, int32_t instance, int32_t index, int16_t* on,
                                           int16_t* colour)
{
    return ForwardToType<&CProcessType::GetControlHighlight>(*this, typeId, instance, index, on, colour);
}

int32_t CProcessGroup::SetControlHighlight(uint32_t typeId, int32_t instance, int32_t index, int16_t on, int16_t colour)
{
    return ForwardToType<&CProcessType::SetControlHighlight>(*this, typeId, instance, index, on, colour);
}

int32_t CProcessGroup::CommitControlValue(uint32_t typeId, int32_t instance, int32_t index, int32_t value)
{
    return ForwardToType<&CProcessType::CommitControlValue>(*this, typeId, instance, index, value);
}

int32_t CProcessGroup::AddToControlValueDirect(uint32_t typeId, int32_t instance, int32_t index, int32_t delta)
{
    return ForwardToType<&CProcessType::AddToControlValueDirect>(*this, typeId, instance, index, delta);
}

int32_t CProcessGroup::GetViewProperty(uint32_t typeId, int32_t instance, Point key, int32_t* value)
{
    return ForwardToType<&CProcessType::GetViewProperty>(*this, typeId, instance, key, value);
}

int32_t CProcessGroup::GetControlDefaultValue(uint32_t typeId, int32_t instance, int32_t index, int32_t* value)
{
    return ForwardToType<&CProcessType::GetControlDefaultValue>(*this, typeId, instance, index, value);
}

int32_t CProcessGroup::Op139(uint32_t typeId, int32_t instance, int32_t value, int32_t value2, int32_t value3,
                             int32_t* out)
{
    return ForwardToType<&CProcessType::Slot51>(*this, typeId, instance, value, value2, value3, out);
}

int32_t CProcessGroup::Op140(uint32_t typeId, int32_t instance, int32_t value, int32_t value2, int16_t* out)
{
    return ForwardToType<&CProcessType::Op119>(*this, typeId, instance, value, value2, out);
}

int32_t CProcessGroup::Op144(uint32_t typeId, int32_t instance, int32_t value)
{
    return ForwardToType<&CProcessType::Slot128>(*this, typeId, instance, value);
}

int32_t CProcessGroup::SetHostRecord(uint32_t typeId, int32_t instance, SFicPlugInSpec* record)
{
    return ForwardToType<&CProcessType::SetHostRecord>(*this, typeId, instance, record);
}

int32_t CProcessGroup::GetHostRecord(uint32_t typeId, int32_t instance, SFicPlugInSpec* record)
{
    return ForwardToType<&CProcessType::GetHostRecord>(*this, typeId, instance, record);
}

int32_t CProcessGroup::Op152(uint32_t typeId, int32_t instance, SFicPlugInSpec* spec, int32_t value, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot132>(*this, typeId, instance, spec, value, out);
}

int32_t CProcessGroup::Op153(uint32_t typeId, int32_t instance, SFicPlugInSpec* spec, int32_t value, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot133>(*this, typeId, instance, spec, value, out);
}

int32_t CProcessGroup::Op154(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToType<&CProcessType::Slot134>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::Op155(uint32_t typeId, int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToType<&CProcessType::Slot138>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::Op156(uint32_t typeId, int32_t instance, int32_t value, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot139>(*this, typeId, instance, value, out);
}

int32_t CProcessGroup::Op157(uint32_t typeId, int32_t instance, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot140>(*this, typeId, instance, out);
}

int32_t CProcessGroup::Op158(uint32_t typeId, int32_t instance, int32_t value, int32_t value2)
{
    return ForwardToType<&CProcessType::Slot141>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::Op159(uint32_t typeId, int32_t instance, int32_t value, int32_t* out)
{
    return ForwardToType<&CProcessType::Slot142>(*this, typeId, instance, value, out);
}

int32_t CProcessGroup::Op160(uint32_t typeId, int32_t instance, int32_t value, uint8_t value2)
{
    return ForwardToType<&CProcessType::Slot143>(*this, typeId, instance, value, value2);
}

int32_t CProcessGroup::GetAOSInfoCount(uint32_t typeId, int32_t instance, int32_t* count)
{
    return ForwardToType<&CProcessType::GetAOSInfoCount>(*this, typeId, instance, count);
}

int32_t CProcessGroup::GetAOSInfo(uint32_t typeId, int32_t instance, int32_t index, SFicPlugInStemInfo* info)
{
    return ForwardToType<&CProcessType::GetAOSInfo>(*this, typeId, instance, index, info);
}

int32_t CProcessGroup::Op163(uint32_t typeId, int32_t instance, void* data)
{
    return ForwardToType<&CProcessType::Slot144>(*this, typeId, instance, data);
}

int32_t CProcessGroup::Op164(uint32_t typeId, int32_t instance, SFileList* out, SFileList* out2)
{
    return ForwardToType<&CProcessType::Slot145>(*this, typeId, instance, out, out2);
}

int32_t CProcessGroup::Op165(uint32_t typeId, int32_t instance, SFileList* out, SFileList* out2, uint8_t value)
{
    return ForwardToType<&CProcessType::Slot146>(*this, typeId, instance, out, out2, value);
}

int32_t CProcessGroup::Op166(uint32_t typeId, int32_t instance)
{
    return ForwardToType<&CProcessType::Slot147>(*this, typeId, instance);
}

int32_t CProcessGroup::GetAggregateUnknown(uint32_t typeId, int32_t instance, IACFUnknown** unknown)
{
    return ForwardToType<&CProcessType::GetAggregateUnknown>(*this, typeId, instance, unknown);
}
