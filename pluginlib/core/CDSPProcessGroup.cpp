/*
 * Implements a process group for DSP process types that owns the DSP engine objects. Construction
 * points the file-level hooks at this group, and destruction unhooks them only if this group is
 * still the target. Initialize creates three engine lists and shares them with every DSP process
 * type. engineListB holds the engines this group created: AttachDSP adds to it, and CloseProcess
 * and Cleanup shut its engines down. Usage and in-use queries visit every DSP process of every
 * type through their IProcess2 face.
 */
#include "CDSPProcessGroup.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CDAEError.h"
#include "CDSP.h"
#include "CDSPProcess.h"
#include "CDSPProcessType.h"
#include "CProcessType.h"
#include "DspErrors.h"
#include "DsiAccess.h"
#include "DspGroupHooks.h"
#include "HostServices.h"
#include "LibraryErrors.h"
#include "LibraryHelpers.h"
#include "hostlibs/Dsi.h"
#include "hostlibs/DspManager.h"

namespace {
constexpr DOA::GUID kIID_IProcessGroup = {0xE01FF6A0, 0x3865, 0x11D2, {0xB4, 0xBE, 0xB8, 0x7E, 0x91, 0x8E, 0x1B, 0x5A}};

// The group whose hooks the DSP engine objects reach (the library makes one).
CDSPProcessGroup* hookedGroup = nullptr;

void AcquireGroupHostLock()
{
    if (hookedGroup != nullptr)
        hookedGroup->AcquireHostLock();
}

void ReleaseGroupHostLock()
{
    if (hookedGroup != nullptr)
        hookedGroup->ReleaseHostLock();
}

int32_t GroupHostLevel()
{
    // The group's level is the library's call-notify level, whichever group is hooked.
    return GetCallNotifyLevel();
}

int16_t QueryHookedGroup(int32_t value, int16_t kind, void* out)
{
    if (hookedGroup == nullptr)
        return DspError::kNoGroup;
    return static_cast<int16_t>(hookedGroup->QueryDSPInfo(value, kind, out));
}

// Every DSP process of every type, in list order, with its process face.
template <class Visit>
void ForEachDSPProcess(const std::vector<CProcessType*>& types, Visit visit)
{
    for (CProcessType* type : types) {
        for (CProcess* process : type->GetProcesses()) {
            // Processes that are not CDSPProcess are skipped.
            if (auto* dspProcess = dynamic_cast<CDSPProcess*>(process))
                visit(*dspProcess, *static_cast<IProcess2*>(dspProcess));
        }
    }
}

// A usage in percent is full at 100.
constexpr double kFullUsage = 100.0;
} // namespace

CDSPProcessGroup::CDSPProcessGroup()
{
    // A second group takes the hooks over from the first.
    hookedGroup = this;
    DspGroupHooks hooks;
    hooks.acquireHostLock = &AcquireGroupHostLock;
    hooks.releaseHostLock = &ReleaseGroupHostLock;
    hooks.hostLevel = &GroupHostLevel;
    hooks.queryGroupDSPInfo = &QueryHookedGroup;
    SetDspGroupHooks(hooks);
}

CDSPProcessGroup::~CDSPProcessGroup()
{
    CDSPProcessGroup::Cleanup();
    // Unhooks only if no later group has taken the hooks, so that group's hooks stay in place.
    if (hookedGroup == this) {
        hookedGroup = nullptr;
        SetDspGroupHooks(DspGroupHooks{});
    }
}

int32_t CDSPProcessGroup::NondelegatingQueryInterface(const DOA::GUID& iid, void** out)
{
    if (iid == kIID_IProcessGroup)
        return DOA::GetInterface(static_cast<DOA::IUnknown*>(static_cast<IProcessGroup*>(this)), out);
    return DOA::CUnknown::NondelegatingQueryInterface(iid, out);
}

int32_t CDSPProcessGroup::GroupOp46Guarded(int32_t* count, char** texts)
{
    return AnswerOtherOnFailure([&] { return Op46(count, texts); });
}

int32_t CDSPProcessGroup::GroupOp47Guarded(int16_t kind, int32_t* flag, int32_t count, uint32_t* value)
{
    return AnswerOtherOnFailure([&] { return Op47(kind, flag, count, value); });
}

// The lists exist before the driver and the base initialization run. The types receive them only
// after the base has built the types. Any failure frees and nulls all three and rethrows.
int32_t CDSPProcessGroup::Initialize()
{
    try {
        engineListB = new std::vector<CDSP*>();
        engineListC = new std::vector<CDSP*>();
        engineListA = new std::vector<CDSP*>();
        ThrowIfError(InitSADriver());
        const int32_t result = CProcessGroup::Initialize();
        for (CProcessType* type : GetProcessTypes()) {
            if (auto* dspType = dynamic_cast<CDSPProcessType*>(type)) {
                dspType->SetEngineListC(engineListC);
                dspType->SetEngineListA(engineListA);
                dspType->SetEngineListB(engineListB);
                dspType->SetGroup(this);
            }
        }
        return result;
    } catch (...) {
        delete engineListB;
        delete engineListC;
        delete engineListA;
        engineListB = engineListC = engineListA = nullptr;
        throw;
    }
}

int32_t CDSPProcessGroup::CloseProcess(uint32_t typeId, int32_t instance)
{
    int32_t result = CProcessGroup::CloseProcess(typeId, instance);
    // Engines are reaped only after a successful close, and only once the group is initialized.
    if (result != 0 || engineListB == nullptr)
        return result;
    // Idle engines are collected first and removed afterwards, because erasing from engineListB
    // inside its own range-for would invalidate the loop. A negative user count aborts before
    // anything is removed.
    std::vector<CDSP*> selected;
    for (CDSP* dsp : *engineListB) {
        const int16_t users = CDSP::GetUserCount(dsp);
        if (users < 0)
            return LibraryError::kBadDspUserCount;
        if (users == 0)
            selected.push_back(dsp);
    }
    for (CDSP* dsp : selected) {
        engineListB->erase(std::find(engineListB->begin(), engineListB->end(), dsp));
        // The types keep engines in the other two lists: none may outlive
        // its engine there.
        for (std::vector<CDSP*>* list : {engineListA, engineListC})
            if (list != nullptr)
                list->erase(std::remove(list->begin(), list->end(), dsp), list->end());
        // The engine is deleted when this iteration ends, even if ShutDown or OnDSPDetached
        // throws. The result returned is the last OnDSPDetached answer.
        const std::unique_ptr<CDSP> owned(dsp);
        dsp->ShutDown();
        result = OnDSPDetached(dsp);
    }
    return result;
}

int32_t CDSPProcessGroup::QueryDSPInfo(int32_t value, int32_t kind, void* out)
{
    auto* target = static_cast<int16_t*>(out);
    // Kind 1 writes the group name into a 16-byte buffer and ignores value. Kind 4 writes the
    // usage for attach code value as an int16_t. Every other kind answers -1.
    if (kind == 1)
        return GetGroupName(reinterpret_cast<char*>(target), 16);
    if (kind == 4) {
        *target = static_cast<int16_t>(GetDSPUsagePercent(value));
        return 0;
    }
    return -1;
}

void CDSPProcessGroup::Cleanup()
{
    if (engineListB != nullptr) {
        for (CDSP* dsp : *engineListB) {
            // Also run by the destructor: a DSP the driver will not take back
            // stays with the driver.
            try {
                // Each engine is shut down but not deleted here; deleting the list frees only the
                // vector.
                dsp->ShutDown();
            } catch (...) {
            }
        }
        delete engineListB;
        engineListB = nullptr;
    }
    delete engineListC;
    delete engineListA;
    engineListC = engineListA = nullptr;
    CProcessGroup::Cleanup();
}

int16_t CDSPProcessGroup::GetShellIdForCardType(int16_t)
{
    return 0;
}

int16_t CDSPProcessGroup::GetShellId(int16_t cardType, int32_t, DsiRef)
{
    return GetShellIdForCardType(cardType);
}

CDSP* CDSPProcessGroup::NewDSPObject(int16_t, int32_t, DsiRef dsp)
{
    return GetNewCProcessDSP(dsp);
}

int32_t CDSPProcessGroup::AttachDSP(DsiRef dsp, CDSP** out, DsiRef dspAgain, int32_t driverValue)
{
    *out = nullptr;
    int32_t cardType = -1;
    uint32_t coreType = 0;
    // Both statuses are ignored, so a failed query leaves card type -1 or core type 0.
    GetCardTypeFromDSP(dsp, &cardType);
    GetDSPCoreType(dsp, &coreType);
    const auto card = static_cast<int16_t>(cardType);
    const auto core = static_cast<int32_t>(coreType);
    const int16_t shellId = GetShellId(card, core, dsp);
    CDSP* engine = NewDSPObject(card, core, dsp);
    if (engine == nullptr)
        throw CDAEError(LibraryError::kNullObject);
    bool attached = false;
    try {
        ThrowIfNull(engineListB);
        // The engine joins engineListB before attaching, so the failure path can find and remove
        // it.
        engineListB->push_back(engine);
        engine->AttachDSP(dsp);
        attached = true;
        engine->SetDriverRef(driverValue);
        const DsiRef shell = engine->GetShell();
        ThrowIfErrorLong(RequestHostProc13(static_cast<int32_t>(dspAgain), driverValue, static_cast<int32_t>(shell)));
        void* module = nullptr;
        GetModuleInstance(&module);
        engine->LoadShell(module, shellId);
    } catch (...) {
        // The engine is always deleted on failure. It is released only if AttachDSP succeeded, and
        // a throwing release is dropped so the original error is rethrown.
        const std::unique_ptr<CDSP> owned(engine);
        if (attached) {
            // The first failure is the one to report; a DSP the driver will
            // not take back stays with the driver.
            try {
                engine->Release();
            } catch (...) {
            }
        }
        if (engineListB != nullptr) {
            auto it = std::find(engineListB->begin(), engineListB->end(), engine);
            if (it != engineListB->end())
                engineListB->erase(it);
        }
        throw;
    }
    *out = engine;
    return 0;
}

DsiRef CDSPProcessGroup::AllocateDSP(const int32_t (&)[4])
{
    // Answers the first DSP with no client. A DSP whose client query fails is skipped; the end of
    // the list or a failed step answers 0. The argument is unused.
    for (DsiRef dsp = GetDSPRefList(0); dsp != 0;) {
        uint32_t client = 0;
        if (GetDSPClient(dsp, &client) == 0 && client == 0)
            return dsp;
        uint32_t next = 0;
        if (GetNextDSP(dsp, &next) != 0)
            return 0;
        dsp = next;
    }
    return 0;
}

int32_t CDSPProcessGroup::RequestHostProc13(int32_t a, int32_t b, int32_t c)
{
    return CallHostProc13(GetHostCallback(), a, b, c);
}

int32_t CDSPProcessGroup::GetDSPUsagePercent(int32_t key)
{
    double sum = 0.0;
    ForEachDSPProcess(GetProcessTypes(), [&](CDSPProcess& process, IProcess2& face) {
        if (face.GetAttachCode() == key)
            sum += process.GetVersionAsDouble();
    });
    // Each matching process adds its version, 100 by default, and the sum is capped at 100 and
    // rounded. Two default processes give 200, which becomes 100; versions 33.3 and 33.3 give
    // 66.6, which rounds to 67.
    return static_cast<int32_t>(std::min(sum, kFullUsage) + 0.5);
}

int16_t CDSPProcessGroup::RegisterWithDSPManager(int32_t* out)
{
    *out = 0;
    IDSPManagerInterface* manager = GetDSPManagerInterface();
    if (manager == nullptr)
        return 0;
    return manager->RegisterGroup(GetProcessGroupFace(), out);
}

bool CDSPProcessGroup::IsDSPInUse(int32_t value)
{
    bool inUse = false;
    ForEachDSPProcess(GetProcessTypes(),
                      [&](CDSPProcess&, IProcess2& face) { inUse = inUse || face.GetWordJ() == value; });
    return inUse;
}

int16_t CDSPProcessGroup::CallDSPManager(int32_t value)
{
    IDSPManagerInterface* manager = GetDSPManagerInterface();
    return manager != nullptr ? manager->GroupValue(value) : 0;
}

int16_t CDSPProcessGroup::GetDSPCountPerSample(DsiRef dsp)
{
    // A zero sample rate answers 0 rather than dividing by zero.
    if (sampleRate == 0)
        return 0;
    uint8_t info[dsirec::kInfoSize] = {};
    GetDSPInfoRecord(dsp, info);
    int32_t count = 0;
    std::memcpy(&count, info + 68, 4);
    // Integer division throughout: a word of 96000 at rate 48000 gives 48000 / 48000 = 1.
    return static_cast<int16_t>((count / 2) / sampleRate);
}

void CDSPProcessGroup::SumDSPTypeCounts(int16_t* a, int16_t* b, int32_t key)
{
    int16_t sumA = 0;
    int16_t sumB = 0;
    for (CProcessType* type : GetProcessTypes()) {
        if (auto* dspType = dynamic_cast<CDSPProcessType*>(type)) {
            int16_t countA = 0;
            int16_t countB = 0;
            dspType->GetDSPCounts(&countA, &countB, key);
            // Sums wrap at 16 bits.
            sumA = static_cast<int16_t>(sumA + countA);
            sumB = static_cast<int16_t>(sumB + countB);
        }
    }
    *a = sumA;
    *b = sumB;
}
