#include "GroupEntryTable.h"

#include <array>
#include <new>

#include "CDAEError.h"
#include "HostCallGuard.h"
#include "LibraryEntry.h"
#include "PluginExport.h"

namespace {

/** Whether a routine brackets its call with the host lock. */
enum class Notify { Always, From99, From100 };

bool ShouldNotify(Notify mode)
{
    switch (mode) {
    case Notify::From99:
        return GetCallNotifyLevel() >= 99;
    case Notify::From100:
        return GetCallNotifyLevel() >= 100;
    default:
        return true;
    }
}

/** Answer of a routine called while the library has no effect group. */
constexpr int32_t kNoGroup = -7053;

template <auto Member, bool Guard, Notify Mode>
struct Routine;

template <typename R, typename... Args, R (CProcessGroupInterface::*Member)(Args...), bool Guard, Notify Mode>
struct Routine<Member, Guard, Mode> {
    static int32_t Call(Args... args)
    {
        CProcessGroupInterface* group = GetEffectGroup();
        if (group == nullptr)
            return kNoGroup;
        SGroupFunc<R, Args...> call(group, Member, args...);
        return InvokeGroupFunc(call, Guard, ShouldNotify(Mode));
    }
    static HostRoutine Address() { return reinterpret_cast<HostRoutine>(&Call); }
};

/** Stores the host callback procedure. */
int32_t SetHostCallbackRoutine(HostCallbackProc proc)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    SGroupFunc<int32_t, HostCallbackProc> call(group, &CProcessGroupInterface::SetHostCallback, proc);
    InvokeGroupFunc(call, true, true);
    return 0;
}

/** Keeps the host's context pointer in the group. */
int32_t StoreHostContextRoutine(void* context)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    struct Store final : SGenFuncRetLong {
        CProcessGroupInterface* group;
        void* context;
        int32_t operator()() override { return group->StoreHostContext(context); }
    } call;
    call.group = group;
    call.context = context;
    return InvokeGroupFunc(call, false, true);
}

/** Answers a pointer-sized value produced by the group (0 when the call
 *  fails). */
template <intptr_t (CProcessGroupInterface::*Member)(uint32_t, int32_t, int32_t)>
intptr_t ValueRoutine(uint32_t typeId, int32_t instance, int32_t value)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return 0;
    intptr_t produced = 0;
    struct Produce final : SGenFuncRetLong {
        CProcessGroupInterface* group;
        uint32_t typeId;
        int32_t instance, value;
        intptr_t* out;
        int32_t operator()() override
        {
            *out = (group->*Member)(typeId, instance, value);
            return 0;
        }
    } call;
    call.group = group;
    call.typeId = typeId;
    call.instance = instance;
    call.value = value;
    call.out = &produced;
    return InvokeGroupFunc(call, false, true) == 0 ? produced : 0;
}

/** The group operation takes the host's first argument third. */
int32_t ReorderedRoutine(int32_t first, uint32_t second, int32_t third, int32_t fourth, int16_t* fifth)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    SGroupFunc<int32_t, uint32_t, int32_t, int32_t, int32_t, int16_t*> call(group, &CProcessGroupInterface::Op140,
                                                                            second, third, first, fourth, fifth);
    return InvokeGroupFunc(call, false, true);
}

int32_t Answer0With1(intptr_t)
{
    return 0;
}
int32_t Answer0With2(intptr_t, intptr_t)
{
    return 0;
}
int32_t Answer0With3(intptr_t, intptr_t, intptr_t)
{
    return 0;
}
int32_t Answer0With4(intptr_t, intptr_t, intptr_t, intptr_t)
{
    return 0;
}

/** Clears the byte its fourth argument points to. */
int32_t ClearFlagRoutine(intptr_t, intptr_t, intptr_t, uint8_t* flag, intptr_t)
{
    *flag = 0;
    return 0;
}

template <typename F>
HostRoutine AsRoutine(F* f)
{
    return reinterpret_cast<HostRoutine>(f);
}

/** The routines by selector. */
struct RoutineTable {
    std::array<HostRoutine, kHighestSelector + 1> routines{};
    HostRoutine& operator[](HostSelector selector) { return routines[SelectorNumber(selector)]; }
};

RoutineTable BuildTable()
{
    using Group = CProcessGroupInterface;
    RoutineTable table;
    table[HostSelector::Draw] = Routine<&Group::Draw, false, Notify::From99>::Address();
    table[HostSelector::MouseDown] = Routine<&Group::MouseDown, true, Notify::Always>::Address();
    table[HostSelector::KeyDown] = Routine<&Group::KeyDown, true, Notify::Always>::Address();
    table[HostSelector::DoIdle] = Routine<&Group::DoIdle, true, Notify::Always>::Address();
    table[HostSelector::Op8] = Routine<&Group::Op8, true, Notify::Always>::Address();
    table[HostSelector::GetTypeName] = Routine<&Group::GetTypeName, true, Notify::Always>::Address();
    table[HostSelector::GetPlugInIds] = Routine<&Group::GetPlugInIds, true, Notify::Always>::Address();
    table[HostSelector::SetSampleRate] = Routine<&Group::SetSampleRate, true, Notify::Always>::Address();
    table[HostSelector::ActivateView] = Routine<&Group::ActivateView, true, Notify::Always>::Address();
    table[HostSelector::DeactivateView] = Routine<&Group::DeactivateView, true, Notify::Always>::Address();
    table[HostSelector::GetInputChannelCount] = Routine<&Group::GetInputChannelCount, true, Notify::Always>::Address();
    table[HostSelector::Op11] = Routine<&Group::Op11, true, Notify::Always>::Address();
    table[HostSelector::Op24] = Routine<&Group::Op24, true, Notify::Always>::Address();
    table[HostSelector::Op25] = Routine<&Group::Op25, true, Notify::Always>::Address();
    table[HostSelector::GetOutputChannelCount] =
        Routine<&Group::GetOutputChannelCount, true, Notify::Always>::Address();
    table[HostSelector::Op27] = Routine<&Group::Op27, true, Notify::Always>::Address();
    table[HostSelector::OpenProcess] = Routine<&Group::OpenProcess, true, Notify::Always>::Address();
    table[HostSelector::CloseProcess] = Routine<&Group::CloseProcess, true, Notify::Always>::Address();
    table[HostSelector::GetProcessTypeCount] = Routine<&Group::GetProcessTypeCount, true, Notify::Always>::Address();
    table[HostSelector::SetNumInputs] = Routine<&Group::SetNumInputs, true, Notify::Always>::Address();
    table[HostSelector::SetNumOutputs] = Routine<&Group::SetNumOutputs, true, Notify::Always>::Address();
    table[HostSelector::Op12] = Routine<&Group::Op12, true, Notify::Always>::Address();
    table[HostSelector::IsInputConnected] = Routine<&Group::IsInputConnected, true, Notify::Always>::Address();
    table[HostSelector::IsOutputFree] = Routine<&Group::IsOutputFree, true, Notify::Always>::Address();
    table[HostSelector::IsOutputConnected] = Routine<&Group::IsOutputConnected, true, Notify::Always>::Address();
    table[HostSelector::ConnectInput] = Routine<&Group::ConnectInput, true, Notify::Always>::Address();
    table[HostSelector::ConnectOutput] = Routine<&Group::ConnectOutput, true, Notify::Always>::Address();
    table[HostSelector::DisconnectInput] = Routine<&Group::DisconnectInput, true, Notify::Always>::Address();
    table[HostSelector::DisconnectOutput] = Routine<&Group::DisconnectOutput, true, Notify::Always>::Address();
    table[HostSelector::Op46] = Routine<&Group::Op46, false, Notify::Always>::Address();
    table[HostSelector::Op48] = Routine<&Group::Op48, false, Notify::Always>::Address();
    table[HostSelector::Op49] = Routine<&Group::Op49, false, Notify::Always>::Address();
    table[HostSelector::SetBypass] = Routine<&Group::SetBypass, true, Notify::Always>::Address();
    table[HostSelector::GetNumControls] = Routine<&Group::GetNumControls, false, Notify::Always>::Address();
    table[HostSelector::IsControlAutomatable] = Routine<&Group::IsControlAutomatable, false, Notify::Always>::Address();
    table[HostSelector::GetControlStepCount] = Routine<&Group::GetControlStepCount, false, Notify::Always>::Address();
    table[HostSelector::GetControlName] = Routine<&Group::GetControlName, false, Notify::Always>::Address();
    table[HostSelector::GetControlValue] = Routine<&Group::GetControlValue, false, Notify::Always>::Address();
    table[HostSelector::SetControlValue] = Routine<&Group::SetControlValue, false, Notify::Always>::Address();
    table[HostSelector::Op9] = Routine<&Group::Op9, true, Notify::From99>::Address();
    table[HostSelector::Op10] = Routine<&Group::Op10, true, Notify::Always>::Address();
    table[HostSelector::Op64] = Routine<&Group::Op64, true, Notify::Always>::Address();
    table[HostSelector::Op75] = Routine<&Group::Op75, true, Notify::Always>::Address();
    table[HostSelector::IsBypassed] = Routine<&Group::IsBypassed, true, Notify::Always>::Address();
    table[HostSelector::Op76] = Routine<&Group::Op76, true, Notify::Always>::Address();
    table[HostSelector::GetNumMeters] = Routine<&Group::GetNumMeters, false, Notify::Always>::Address();
    table[HostSelector::GetMeterValue] = Routine<&Group::GetMeterValue, false, Notify::Always>::Address();
    table[HostSelector::Op82] = Routine<&Group::Op82, false, Notify::Always>::Address();
    table[HostSelector::GetNumChunks] = Routine<&Group::GetNumChunks, false, Notify::Always>::Address();
    table[HostSelector::GetChunkID] = Routine<&Group::GetChunkID, false, Notify::Always>::Address();
    table[HostSelector::GetChunkName] = Routine<&Group::GetChunkName, false, Notify::Always>::Address();
    table[HostSelector::GetChunkSize] = Routine<&Group::GetChunkSize, false, Notify::Always>::Address();
    table[HostSelector::GetChunk] = Routine<&Group::GetChunk, false, Notify::Always>::Address();
    table[HostSelector::SetChunk] = Routine<&Group::SetChunk, false, Notify::Always>::Address();
    table[HostSelector::CheckStemFormat] = Routine<&Group::CheckStemFormat, false, Notify::Always>::Address();
    table[HostSelector::Op105] = Routine<&Group::Op105, true, Notify::Always>::Address();
    table[HostSelector::Op107] = Routine<&Group::Op107, true, Notify::Always>::Address();
    table[HostSelector::Op106] = Routine<&Group::Op106, false, Notify::Always>::Address();
    table[HostSelector::Op108] = Routine<&Group::Op108, true, Notify::Always>::Address();
    table[HostSelector::Op72] = Routine<&Group::Op72, false, Notify::From100>::Address();
    table[HostSelector::Op35] = Routine<&Group::Op35, true, Notify::Always>::Address();
    table[HostSelector::GetShortValue] = Routine<&Group::GetShortValue, true, Notify::Always>::Address();
    table[HostSelector::AddToControlValue] = Routine<&Group::AddToControlValue, true, Notify::Always>::Address();
    table[HostSelector::Op127] = Routine<&Group::Op127, true, Notify::Always>::Address();
    table[HostSelector::GetInstanceNameID] = Routine<&Group::GetInstanceNameID, true, Notify::Always>::Address();
    table[HostSelector::GetControlNameID] = Routine<&Group::GetControlNameID, true, Notify::Always>::Address();
    table[HostSelector::GetViewProperty] = Routine<&Group::GetViewProperty, true, Notify::Always>::Address();
    table[HostSelector::IsControlContinuous] = Routine<&Group::IsControlContinuous, true, Notify::Always>::Address();
    table[HostSelector::Op131] = Routine<&Group::Op131, true, Notify::Always>::Address();
    table[HostSelector::GetControlValueTextC] = Routine<&Group::GetControlValueTextC, true, Notify::Always>::Address();
    table[HostSelector::EnableProcessTypes] = Routine<&Group::EnableProcessTypes, false, Notify::Always>::Address();
    table[HostSelector::Op114] = Routine<&Group::Op114, false, Notify::Always>::Address();
    table[HostSelector::Gestalt] = Routine<&Group::Gestalt, false, Notify::Always>::Address();
    table[HostSelector::GetDefaultStreamFormat] =
        Routine<&Group::GetDefaultStreamFormat, false, Notify::Always>::Address();
    table[HostSelector::CheckStreamFormat] = Routine<&Group::CheckStreamFormat, false, Notify::Always>::Address();
    table[HostSelector::Op119] = Routine<&Group::Op119, false, Notify::Always>::Address();
    table[HostSelector::Op120] = Routine<&Group::Op120, false, Notify::Always>::Address();
    table[HostSelector::CommitControlValue] = Routine<&Group::CommitControlValue, true, Notify::Always>::Address();
    table[HostSelector::AddToControlValueDirect] =
        Routine<&Group::AddToControlValueDirect, true, Notify::Always>::Address();
    table[HostSelector::CopyOfflineConnectionWords] =
        Routine<&Group::CopyOfflineConnectionWords, false, Notify::Always>::Address();
    table[HostSelector::Op122] = Routine<&Group::Op122, false, Notify::Always>::Address();
    table[HostSelector::Op123] = Routine<&Group::Op123, false, Notify::Always>::Address();
    table[HostSelector::AddOfflineFrameCount] = Routine<&Group::AddOfflineFrameCount, false, Notify::Always>::Address();
    table[HostSelector::RenderBlock] = Routine<&Group::RenderBlock, false, Notify::From100>::Address();
    table[HostSelector::Op116] = Routine<&Group::Op116, false, Notify::Always>::Address();
    table[HostSelector::GetControlDefaultValue] =
        Routine<&Group::GetControlDefaultValue, true, Notify::Always>::Address();
    table[HostSelector::GetChangeCount] = Routine<&Group::GetChangeCount, true, Notify::Always>::Address();
    table[HostSelector::SetTimeCodeInfo] = Routine<&Group::SetTimeCodeInfo, true, Notify::Always>::Address();
    table[HostSelector::GetPageCount] = Routine<&Group::GetPageCount, false, Notify::Always>::Address();
    table[HostSelector::GetPageTableEntry] = Routine<&Group::GetPageTableEntry, false, Notify::Always>::Address();
    table[HostSelector::Op141] = Routine<&Group::Op141, true, Notify::Always>::Address();
    table[HostSelector::Op142] = Routine<&Group::Op142, true, Notify::Always>::Address();
    table[HostSelector::Op143] = Routine<&Group::Op143, true, Notify::Always>::Address();
    table[HostSelector::Op16] = Routine<&Group::Op16, true, Notify::Always>::Address();
    table[HostSelector::GetControlHighlight] = Routine<&Group::GetControlHighlight, true, Notify::Always>::Address();
    table[HostSelector::SetControlHighlight] = Routine<&Group::SetControlHighlight, true, Notify::Always>::Address();
    table[HostSelector::CompareChunk] = Routine<&Group::CompareChunk, false, Notify::Always>::Address();
    table[HostSelector::HasPageLayout] = Routine<&Group::HasPageLayout, false, Notify::Always>::Address();
    table[HostSelector::Op144] = Routine<&Group::Op144, true, Notify::Always>::Address();
    table[HostSelector::GetControlNameWithLimit] =
        Routine<&Group::GetControlNameWithLimit, false, Notify::Always>::Address();
    table[HostSelector::GetBypassControlIndex] =
        Routine<&Group::GetBypassControlIndex, false, Notify::Always>::Address();
    table[HostSelector::Op77] = Routine<&Group::Op77, true, Notify::Always>::Address();
    table[HostSelector::Op78] = Routine<&Group::Op78, true, Notify::Always>::Address();
    table[HostSelector::QueryTypeFeature] = Routine<&Group::QueryTypeFeature, true, Notify::Always>::Address();
    table[HostSelector::Op47] = Routine<&Group::Op47, false, Notify::Always>::Address();
    table[HostSelector::GetStemFormats] = Routine<&Group::GetStemFormats, true, Notify::Always>::Address();
    table[HostSelector::FindMatchingEffectType] =
        Routine<&Group::FindMatchingEffectType, false, Notify::Always>::Address();
    table[HostSelector::SetHostRecord] = Routine<&Group::SetHostRecord, true, Notify::Always>::Address();
    table[HostSelector::GetHostRecord] = Routine<&Group::GetHostRecord, true, Notify::Always>::Address();
    table[HostSelector::Op152] = Routine<&Group::Op152, true, Notify::Always>::Address();
    table[HostSelector::Op153] = Routine<&Group::Op153, true, Notify::Always>::Address();
    table[HostSelector::Op154] = Routine<&Group::Op154, true, Notify::Always>::Address();
    table[HostSelector::Op30] = Routine<&Group::Op30, true, Notify::From100>::Address();
    table[HostSelector::GetShortValueAsLong] = Routine<&Group::GetShortValueAsLong, true, Notify::Always>::Address();
    table[HostSelector::GetMeterOrientation] = Routine<&Group::GetMeterOrientation, true, Notify::Always>::Address();
    table[HostSelector::GetNumMetersOfType] = Routine<&Group::GetNumMetersOfType, true, Notify::Always>::Address();
    table[HostSelector::GetMeterIndexOfType] = Routine<&Group::GetMeterIndexOfType, true, Notify::Always>::Address();
    table[HostSelector::GetClip] = Routine<&Group::GetClip, true, Notify::Always>::Address();
    table[HostSelector::ClearClips] = Routine<&Group::ClearClips, true, Notify::Always>::Address();
    table[HostSelector::Op155] = Routine<&Group::Op155, true, Notify::Always>::Address();
    table[HostSelector::Op156] = Routine<&Group::Op156, true, Notify::Always>::Address();
    table[HostSelector::Op157] = Routine<&Group::Op157, true, Notify::Always>::Address();
    table[HostSelector::Op158] = Routine<&Group::Op158, true, Notify::Always>::Address();
    table[HostSelector::Op159] = Routine<&Group::Op159, true, Notify::Always>::Address();
    table[HostSelector::Op139] = Routine<&Group::Op139, true, Notify::Always>::Address();
    table[HostSelector::Op160] = Routine<&Group::Op160, true, Notify::Always>::Address();
    table[HostSelector::GetAOSInfoCount] = Routine<&Group::GetAOSInfoCount, true, Notify::Always>::Address();
    table[HostSelector::GetAOSInfo] = Routine<&Group::GetAOSInfo, true, Notify::Always>::Address();
    table[HostSelector::Op88] = Routine<&Group::Op88, true, Notify::Always>::Address();
    table[HostSelector::Op89] = Routine<&Group::Op89, true, Notify::Always>::Address();
    table[HostSelector::Op90] = Routine<&Group::Op90, true, Notify::Always>::Address();
    table[HostSelector::Op91] = Routine<&Group::Op91, true, Notify::Always>::Address();
    table[HostSelector::Op92] = Routine<&Group::Op92, true, Notify::Always>::Address();
    table[HostSelector::Op100] = Routine<&Group::Op100, true, Notify::Always>::Address();
    table[HostSelector::Op70] = Routine<&Group::Op70, true, Notify::Always>::Address();
    table[HostSelector::Op71] = Routine<&Group::Op71, true, Notify::Always>::Address();
    table[HostSelector::Op163] = Routine<&Group::Op163, true, Notify::Always>::Address();
    table[HostSelector::Op164] = Routine<&Group::Op164, true, Notify::Always>::Address();
    table[HostSelector::Op165] = Routine<&Group::Op165, true, Notify::Always>::Address();
    table[HostSelector::Op101] = Routine<&Group::Op101, true, Notify::Always>::Address();
    table[HostSelector::GetAggregateUnknown] = Routine<&Group::GetAggregateUnknown, true, Notify::Always>::Address();
    table[HostSelector::Op166] = Routine<&Group::Op166, true, Notify::Always>::Address();
    table[HostSelector::SetHostCallback] = AsRoutine(&SetHostCallbackRoutine);
    table[HostSelector::StoreHostContext] = AsRoutine(&StoreHostContextRoutine);
    table[HostSelector::Op140] = AsRoutine(&ReorderedRoutine);
    table[HostSelector::Op65] = AsRoutine(&ValueRoutine<&Group::Op65>);
    table[HostSelector::Op66] = AsRoutine(&ValueRoutine<&Group::Op66>);
    for (HostSelector s : {HostSelector::Reserved56, HostSelector::Reserved57, HostSelector::Reserved58,
                           HostSelector::Reserved77, HostSelector::Reserved83})
        table[s] = AsRoutine(&Answer0With1);
    for (HostSelector s : {HostSelector::Reserved76, HostSelector::Reserved78, HostSelector::Reserved84})
        table[s] = AsRoutine(&Answer0With2);
    for (HostSelector s :
         {HostSelector::Reserved112, HostSelector::Reserved115, HostSelector::Reserved118, HostSelector::Reserved119})
        table[s] = AsRoutine(&Answer0With3);
    for (HostSelector s : {HostSelector::Reserved43, HostSelector::Reserved113, HostSelector::Reserved114,
                           HostSelector::Reserved116, HostSelector::Reserved117})
        table[s] = AsRoutine(&Answer0With4);
    table[HostSelector::ClearFlag] = AsRoutine(&ClearFlagRoutine);
    return table;
}

const std::array<HostRoutine, kHighestSelector + 1> kTable = BuildTable().routines;

} // namespace

int32_t InvokeGroupFunc(SGenFuncRetLong& call, bool guard, bool notify) noexcept
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (notify && GetCallNotifyLevel() != 0)
        group->AcquireHostLock();
    int32_t result = 0;
    if (guard) {
        // The guard takes no lock on this platform.
        HostCallGuard scope(0, true);
        result = GuardedGroupCall(call);
    } else {
        result = GuardedGroupCall(call);
    }
    if (notify && GetCallNotifyLevel() != 0)
        group->ReleaseHostLock();
    return result;
}

HostRoutine LookupHostRoutine(uint32_t selector)
{
    return selector <= kHighestSelector ? kTable[selector] : nullptr;
}

extern "C" KG_PLUGIN_EXPORT int32_t _PI_GetRoutineDescriptor(uint32_t selector, HostRoutine* routine)
{
    *routine = nullptr;
    if (selector > kHighestSelector)
        return -9007;
    *routine = kTable[selector];
    return *routine != nullptr ? 0 : -9007;
}
