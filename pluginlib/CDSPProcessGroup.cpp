#include "CDSPProcessGroup.h"

#include <algorithm>

#include "CDAEError.h"
#include "CDSP.h"
#include "CDSPProcessType.h"
#include "CProcessType.h"
#include "DspErrors.h"
#include "DspGroupHooks.h"
#include "LibraryErrors.h"
#include "hostlibs/Dsi.h"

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
    return GetCallNotifyLevel();
}

int16_t QueryHookedGroup(int32_t value, int16_t kind, void* out)
{
    if (hookedGroup == nullptr)
        return DspError::kNoGroup;
    return static_cast<int16_t>(hookedGroup->QueryDSPInfo(value, kind, out));
}
} // namespace

CDSPProcessGroup::CDSPProcessGroup()
{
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
    if (hookedGroup == this) {
        hookedGroup = nullptr;
        SetDspGroupHooks(DspGroupHooks{});
    }
}

int32_t CDSPProcessGroup::NondelegatingQueryInterface(const DOA::GUID& iid, void** out)
{
    if (iid == kIID_IProcessGroup)
        return DOA::GetInterface(static_cast<DOA::INondelegatingUnknown*>(this), out);
    return DOA::CUnknown::NondelegatingQueryInterface(iid, out);
}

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
    if (result != 0 || engineListB == nullptr)
        return result;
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
        dsp->ShutDown();
        result = OnDSPDetached(dsp);
        delete dsp;
    }
    return result;
}

int32_t CDSPProcessGroup::QueryDSPInfo(int32_t value, int32_t kind, void* out)
{
    auto* target = static_cast<int16_t*>(out);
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
        for (CDSP* dsp : *engineListB)
            dsp->ShutDown();
        delete engineListB;
        engineListB = nullptr;
    }
    delete engineListC;
    delete engineListA;
    engineListC = engineListA = nullptr;
    CProcessGroup::Cleanup();
}

CDSP* CDSPProcessGroup::NewDSPObject(int16_t, int32_t, int32_t dspIndex)
{
    return GetNewCProcessDSP(dspIndex);
}

int32_t CDSPProcessGroup::GetDSPUsagePercent(int32_t)
{
    // Without DSP cards no process runs on an engine.
    return 0;
}
