/*
 * Runs the DSP side of a process type: creating and deleting instances with registration at the
 * host's DSP manager, and finding, creating, requesting, releasing and deleting the DSP engines
 * those instances run on. Engines come from the group set by SetGroup: TakeEngineFromGroup asks it
 * for a DSP, reuses an engine already held in the group's list B or has the group attach a new
 * one, and CreateEngine then places a fresh engine in lists C and A and sets up its shell. The
 * three engine lists are pointers handed in by the group and shared with it; a null list is
 * skipped, and a missing group answers kNoGroup. NewEngine and the Guarded entry points turn
 * exceptions into result codes, while the inner calls throw and undo their partial work before
 * rethrowing.
 */
#include "CDSPProcessType.h"

#include <algorithm>
#include <memory>

#include "CDAEError.h"
#include "CDSP.h"
#include "CDSPProcess.h"
#include "CDSPProcessGroup.h"
#include "CProcessDSP.h"
#include "DsiAccess.h"
#include "DsiBindings.h"
#include "PointerHandles.h"
#include "CProcess.h"
#include "LibraryEntry.h"
#include "LibraryErrors.h"
#include "hostlibs/DspManager.h"
#include "platform/FourCC.h"

namespace {
constexpr DOA::GUID kIID_IProcessType = {0x297F5762, 0x2366, 0x11D2, {0x81, 0x7A, 0x00, 0x60, 0x08, 0x9A, 0x89, 0x16}};
constexpr DOA::GUID kIID_IProcessType2 = {0x51811C94, 0x80D1, 0x11D3, {0xA4, 0xB0, 0x00, 0x60, 0x94, 0xEB, 0x6D, 0x0A}};
// The host's DSP manager exists only with DSP cards.
constexpr int32_t kNoDSPManager = -7080;
constexpr int32_t kNoGroup = -7027;
constexpr int32_t kNoEngine = -7077;
// The shell's address masks for sub-commands 8 and 7.
constexpr int16_t kWideMask = int16_t(0xFC00);
constexpr int16_t kFullMask = int16_t(0xFFFF);

// The type id of a DSP process type.
constexpr uint32_t kDSPTypeId = kg::FourCC("swDS");
// The allocation request of a new engine, four words.
constexpr int32_t kAllocationRequest[4] = {1, 1, 0, 0};
// Gestalt selectors of the type's channel answer.
constexpr int32_t kGestaltStemFormats = 29, kGestaltChannels = 21;

// Removes only the first occurrence of the value; a null list, such as one the group never set, or
// an absent value leaves everything as it is.
template <class T>
void Erase(std::vector<T>* list, T value)
{
    if (list == nullptr)
        return;
    auto it = std::find(list->begin(), list->end(), value);
    if (it != list->end())
        list->erase(it);
}
} // namespace

CDSPProcessType::CDSPProcessType() = default;
CDSPProcessType::~CDSPProcessType() = default;

int32_t CDSPProcessType::NondelegatingQueryInterface(const DOA::GUID& iid, void** out)
{
    // Both interface ids hand out the same IProcessType2 face; any other id goes to the base
    // class.
    if (iid == kIID_IProcessType || iid == kIID_IProcessType2)
        return DOA::GetInterface(static_cast<DOA::IUnknown*>(static_cast<IProcessType2*>(this)), out);
    return DOA::CUnknown::NondelegatingQueryInterface(iid, out);
}

int32_t CDSPProcessType::GetTypeId(int32_t* id)
{
    *id = static_cast<int32_t>(kDSPTypeId);
    return 0;
}

int32_t CDSPProcessType::PlainNewInstance(int32_t* instance)
{
    return CProcessType::NewInstance(instance);
}

int32_t CDSPProcessType::PlainDeleteProcess(int32_t instance)
{
    return CProcessType::DeleteProcess(instance);
}

int32_t CDSPProcessType::NewInstance(int32_t* instance)
{
    // The plain instance comes first; a failure there, or a library opened through the window-only
    // host, answers without touching the DSP manager.
    const int32_t result = PlainNewInstance(instance);
    if (result != 0 || IsOpenedThroughWinPlugInOpen())
        return result;
    IDSPManagerInterface* manager = GetDSPManagerInterface();
    if (manager == nullptr) {
        // Without a DSP manager the new process cannot be registered.
        PlainDeleteProcess(*instance);
        return kNoDSPManager;
    }
    // A process that is not a CDSPProcess stays created but unregistered, and the answer is 0.
    auto* process = dynamic_cast<CDSPProcess*>(FindProcess(*instance));
    if (process == nullptr)
        return 0;
    const int32_t registered = manager->RegisterProcess(process);
    if (registered != 0) {
        PlainDeleteProcess(*instance);
        return registered;
    }
    const int32_t checked = manager->CheckProcess(process);
    // A refused check unregisters the process before deleting it, so the manager keeps no
    // registration for a deleted instance.
    if (checked != 0) {
        manager->UnregisterProcess(process);
        PlainDeleteProcess(*instance);
        return checked;
    }
    return 0;
}

int32_t CDSPProcessType::DeleteProcess(int32_t instance)
{
    // Unregistering and the engine's deletion come before the plain delete; with no manager the
    // throw leaves the process in place. DeleteEngine itself does nothing while the engine still
    // has users.
    auto* process = dynamic_cast<CDSPProcess*>(FindProcess(instance));
    if (process != nullptr && !IsOpenedThroughWinPlugInOpen()) {
        IDSPManagerInterface* manager = GetDSPManagerInterface();
        if (manager == nullptr)
            throw CDAEError(kNoDSPManager);
        manager->UnregisterProcess(process);
        if (CDSP* engine = process->GetDSP())
            DeleteEngine(engine);
    }
    return PlainDeleteProcess(instance);
}

void CDSPProcessType::NumberProcesses()
{
    if (processes == nullptr)
        return;
    // Example: values D of 5, 5, 7, 5 give numbers 1, 2, 1, 1, since only adjacent equal values
    // share a run. The counter also advances past processes that are not DSP processes, so for 5
    // (plain) then 5 (DSP) the DSP process gets 2.
    int32_t running = -1;
    int16_t counter = 1;
    for (CProcess* process : *processes) {
        const auto value = static_cast<int32_t>(process->GetValueD());
        if (value != running) {
            counter = 1;
            running = value;
        }
        if (auto* dspProcess = dynamic_cast<CDSPProcess*>(process))
            dspProcess->SetDSPIndex(counter);
        ++counter;
    }
}

bool CDSPProcessType::IsEngineUnused(CDSP* engine)
{
    return CDSP::GetUserCount(engine) == 0;
}

int32_t CDSPProcessType::DeleteEngine(CDSP* engine)
{
    if (!IsEngineUnused(engine))
        return 0;
    // Both words are read before the engine is deleted because ReleaseEngineSlots needs them
    // afterwards.
    const auto id1 = static_cast<int32_t>(engine->GetInfoWord32());
    const auto id2 = static_cast<int32_t>(engine->GetInfoWord44());
    auto* group = dynamic_cast<CDSPProcessGroup*>(dspGroup);
    // The group hears of the engine before it leaves the lists; a throw from OnDSPDetached leaves
    // it listed and not deleted.
    const int32_t result = group != nullptr ? group->OnDSPDetached(engine) : 0;
    // Off every list before it is gone.
    Erase(engineListB, engine);
    Erase(engineListA, engine);
    Erase(engineListC, engine);
    // Owned from here, so a ShutDown that throws still deletes the engine, though
    // ReleaseEngineSlots is then skipped.
    const std::unique_ptr<CDSP> owned(engine);
    engine->ShutDown();
    ReleaseEngineSlots(id1, id2);
    return result;
}

void CDSPProcessType::ReleaseEngineSlots(int32_t, int32_t)
{
    // The engine has already left engineListC; the slots a DSP holds are
    // the host's, reached through no call of this library.
}

CProcess* CDSPProcessType::CreateProcessObject()
{
    return nullptr;
}

int32_t CDSPProcessType::GetDSPCounts(int16_t* a, int16_t* b, int32_t)
{
    *a = 0;
    *b = 0;
    return 0;
}

int32_t CDSPProcessType::CreateInstance(int32_t* instance)
{
    // CreateProcessObject answers null in this class, so here the answer is kNullObject before the
    // list is touched; a derived type that makes objects needs a non-null process list.
    CProcess* process = CreateProcessObject();
    if (process == nullptr)
        return LibraryError::kNullObject;
    // Finds the smallest id B no process holds, restarting the scan after each hit because the
    // list is unordered: with ids 2, 1, 4 the candidate goes 1, 2, 3 and settles on 3.
    int32_t candidate = 1;
    for (bool again = true; again;) {
        again = false;
        for (CProcess* p : *processes) {
            if (p->GetIdB() == candidate) {
                ++candidate;
                again = true;
                break;
            }
        }
    }
    try {
        processes->push_back(process);
        *instance = candidate;
        process->SetProcessType(this);
        process->SetIdA(shortId);
        process->SetIdB(static_cast<int16_t>(candidate));
        process->Initialize();
        process->SetSampleRate(static_cast<int32_t>(sampleRate));
        process->SetProcessWord(static_cast<int32_t>(processWord));
    } catch (...) {
        auto it = std::find(processes->begin(), processes->end(), process);
        if (it != processes->end())
            processes->erase(it);
        DestroyProcess(process);
        throw;
    }
    return 0;
}

int32_t CallHostProc15OrThrow(HostCallbackProc proc, DsiRef dsp)
{
    // The driver type stays -1 if DSPToDriverType writes nothing.
    int32_t driverType = -1;
    DSPToDriverType(dsp, &driverType);
    int32_t answer = 0;
    // The host writes the answer through this handle rather than a raw pointer; the handle is
    // removed before the result is checked, so the throwing path removes it too.
    const uint32_t handle = PointerHandles::Add(&answer);
    const int32_t result = CallHostProc15(proc, driverType, static_cast<int32_t>(handle));
    PointerHandles::Remove(handle);
    ThrowIfErrorLong(result);
    return answer;
}

int32_t CDSPProcessType::NewEngine(CDSP** out)
{
    *out = nullptr;
    // Every exception becomes a code here, so nothing thrown along the engine path leaves through
    // this face.
    try {
        return FindOrCreateEngine(out);
    } catch (const CDAEError& error) {
        return error.ErrorCode();
    } catch (...) {
        return LibraryError::kOther;
    }
}

int32_t CDSPProcessType::FindOrCreateEngine(CDSP** out)
{
    *out = nullptr;
    // CanReuseEngine answers false in this class, so here every call ends in CreateEngine.
    if (engineListA != nullptr) {
        for (CDSP* engine : *engineListA) {
            if (CanReuseEngine(engine)) {
                *out = engine;
                return 0;
            }
        }
    }
    return CreateEngine(out);
}

int32_t CDSPProcessType::TakeEngineFromGroup(CDSP** out, bool* fresh)
{
    *out = nullptr;
    *fresh = false;
    auto* group = dynamic_cast<CDSPProcessGroup*>(dspGroup);
    if (group == nullptr)
        return kNoGroup;
    // The group is asked with this type's request (1, 1, 0, 0 unless a derived type overrides it);
    // a DSP of 0 answers kNoEngine.
    int32_t request[4] = {};
    GetAllocationRequest(&request[0], &request[1], &request[2], &request[3]);
    const DsiRef dsp = group->AllocateDSP(request);
    if (dsp == 0)
        return kNoEngine;
    // The group's own list B, not the type's, tells whether the DSP already has an engine; such an
    // engine is answered with fresh left false.
    if (std::vector<CDSP*>* held = group->GetEngineListB()) {
        for (CDSP* engine : *held) {
            if (engine->GetDSP() == dsp) {
                *out = engine;
                return 0;
            }
        }
    }
    // Only a DSP with no engine yet costs a host request 15; a failing request throws before
    // anything is attached.
    const int32_t driverValue = CallHostProc15OrThrow(CProcessGroupInterface::GetHostCallback(), dsp);
    CDSP* engine = nullptr;
    // A non-zero attach code is thrown like the host's; a zero code with no engine answers
    // kNoEngine.
    ThrowIfErrorLong(group->AttachDSP(dsp, &engine, dsp, driverValue));
    if (engine == nullptr)
        return kNoEngine;
    *out = engine;
    *fresh = true;
    return 0;
}

int32_t CDSPProcessType::CreateEngine(CDSP** out)
{
    *out = nullptr;
    CDSP* engine = nullptr;
    bool fresh = false;
    const int32_t taken = TakeEngineFromGroup(&engine, &fresh);
    // An error, or an engine the group already held, passes through unchanged: only a fresh engine
    // is listed and has its shell set up.
    if (taken != 0 || !fresh) {
        *out = engine;
        return taken;
    }
    try {
        if (engineListC != nullptr)
            engineListC->push_back(engine);
        if (engineListA != nullptr)
            engineListA->push_back(engine);
        // The type hears of its placed engine before the shell is set up; a
        // failure there undoes the placement like any other.
        FaceOp39();
        auto* shell = dynamic_cast<CProcessDSP*>(engine);
        const int32_t kind = GetShellCommand8Kind();
        if (shell != nullptr && kind != 0) {
            const int16_t mask = kind == 2 ? kWideMask : kFullMask;
            shell->ShellCommand8(mask, mask);
        }
        int32_t gestalt35 = 0;
        // The answer starts at 0, so a Gestalt that writes nothing skips the command.
        Gestalt(35, &gestalt35);
        if (shell != nullptr && gestalt35 != 0)
            shell->ShellCommand7At(gestalt35 == 1 ? kWideMask : 0);
    } catch (...) {
        // Ownership is taken first, so the engine is deleted when the rethrow leaves this block
        // whatever fails below; it is also erased from the group's list B, where
        // TakeEngineFromGroup would otherwise find it.
        const std::unique_ptr<CDSP> owned(engine);
        Erase(engineListC, engine);
        Erase(engineListA, engine);
        auto* group = dynamic_cast<CDSPProcessGroup*>(dspGroup);
        if (group != nullptr)
            Erase(group->GetEngineListB(), engine);
        // The set-up's failure is the one to pass on: a DSP the driver will
        // not take back stays with the driver, and the engine is deleted
        // even when the group fails to let it go.
        try {
            engine->ShutDown();
        } catch (...) {
        }
        try {
            if (group != nullptr)
                group->OnDSPDetached(engine);
        } catch (...) {
        }
        throw;
    }
    *out = engine;
    return 0;
}

int32_t CDSPProcessType::RequestEngine(CDSP** out)
{
    *out = nullptr;
    // Unlike CreateEngine, an engine the group already holds is also accepted and no shell is set
    // up; list A receives the engine only once.
    if (dynamic_cast<CDSPProcessGroup*>(dspGroup) == nullptr || engineListA == nullptr)
        return kNoGroup;
    CDSP* engine = nullptr;
    bool fresh = false;
    const int32_t taken = TakeEngineFromGroup(&engine, &fresh);
    if (taken != 0)
        return taken;
    if (std::find(engineListA->begin(), engineListA->end(), engine) == engineListA->end())
        engineListA->push_back(engine);
    *out = engine;
    return 0;
}

int32_t CDSPProcessType::ReleaseEngine(CDSP* engine)
{
    auto* group = dynamic_cast<CDSPProcessGroup*>(dspGroup);
    if (group == nullptr)
        return kNoGroup;
    // The engine leaves list A only when the group accepts; it is never deleted here.
    const int32_t result = group->OnDSPDetached(engine);
    if (result == 0)
        Erase(engineListA, engine);
    return result;
}

int32_t CDSPProcessType::DeleteEngineGuarded(CDSP* engine)
{
    return AnswerOtherOnFailure([&] { return DeleteEngine(engine); });
}

int32_t CDSPProcessType::GetNameGuarded(int32_t maxLength, char* name)
{
    return AnswerOtherOnFailure([&] { return GetName(maxLength, name); });
}

int32_t CDSPProcessType::ReleaseEngineUnlessKept(CDSP* engine)
{
    return AnswerOtherOnFailure([&] {
        auto* group = dynamic_cast<CDSPProcessGroup*>(dspGroup);
        // CDSPProcessGroup's Op196 answers 1, so with that group the engine stays and 0 is
        // answered; only a group answering 0 lets ReleaseEngine run.
        if (group != nullptr && group->Op196(static_cast<int32_t>(engine->GetInfoWord32())) != 0)
            return 0;
        return ReleaseEngine(engine);
    });
}

int32_t CDSPProcessType::FindEngineWithRoom(CDSP** out)
{
    *out = nullptr;
    return AnswerOtherOnFailure([&] {
        if (engineListA != nullptr) {
            for (CDSP* engine : *engineListA) {
                // EngineHasRoom and DSPHasRoomForUser answer false in this class, so the loop
                // finds nothing and each call goes on to RequestEngine.
                if (EngineHasRoom(engine) && DSPHasRoomForUser(engine)) {
                    *out = engine;
                    return 0;
                }
            }
        }
        return RequestEngine(out);
    });
}

void* CDSPProcessType::GetGroupFace()
{
    // Null when no group is set or the group is not a CDSPProcessGroup.
    auto* group = dynamic_cast<CDSPProcessGroup*>(dspGroup);
    return group != nullptr ? group->GetProcessGroupFace() : nullptr;
}

int32_t CDSPProcessType::GetDSPTypeId(int32_t* id)
{
    *id = static_cast<int32_t>(kDSPTypeId);
    return 0;
}

int32_t CDSPProcessType::GroupOp46Guarded(int32_t* count, char** texts)
{
    return AnswerOtherOnFailure([&] {
        // Forwards to the owning group inside AnswerOtherOnFailure, so an exception becomes a
        // code; kNoGroup without an owner.
        CProcessGroup* owner = GetOwnerGroup();
        return owner != nullptr ? owner->Op46(count, texts) : kNoGroup;
    });
}

int32_t CDSPProcessType::GroupOp47Guarded(int16_t kind, int32_t* flag, int32_t count, uint32_t* value)
{
    return AnswerOtherOnFailure([&] {
        CProcessGroup* owner = GetOwnerGroup();
        return owner != nullptr ? owner->Op47(kind, flag, count, value) : kNoGroup;
    });
}

void CDSPProcessType::GetAllocationRequest(int32_t* a, int32_t* b, int32_t* c, int32_t* d)
{
    *a = kAllocationRequest[0];
    *b = kAllocationRequest[1];
    *c = kAllocationRequest[2];
    *d = kAllocationRequest[3];
}

int32_t CDSPProcessType::GetChannelGestalt(int32_t answer[10])
{
    // Gestalt writes into the ten-word answer; the result is 0 whatever Gestalt does.
    Gestalt(HasDSPCards() ? kGestaltStemFormats : kGestaltChannels, answer);
    return 0;
}

int32_t CDSPProcessType::FaceOp31(int16_t* a, int16_t* b)
{
    *a = 0;
    *b = 0;
    return 0;
}
