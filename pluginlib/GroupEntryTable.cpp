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

/** Selector 14: stores the host callback procedure. */
int32_t SetHostCallbackRoutine(HostCallbackProc proc)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    SGroupFunc<int32_t, HostCallbackProc> call(group, &CProcessGroupInterface::SetHostCallback, proc);
    InvokeGroupFunc(call, true, true);
    return 0;
}

/** Selector 38: keeps the host's context pointer in the group. */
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

/** Selectors 73 and 74 answer a pointer-sized value produced by the group
 *  (0 when the call fails). */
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

/** Selector 59: the group operation takes the host's first argument third. */
int32_t ReorderedRoutine59(int32_t first, uint32_t second, int32_t third, int32_t fourth, int16_t* fifth)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    SGroupFunc<int32_t, uint32_t, int32_t, int32_t, int32_t, int16_t*> call(
        group, &CProcessGroupInterface::Op140, second, third, first, fourth, fifth);
    return InvokeGroupFunc(call, false, true);
}

int32_t Answer0With1(intptr_t) { return 0; }
int32_t Answer0With2(intptr_t, intptr_t) { return 0; }
int32_t Answer0With3(intptr_t, intptr_t, intptr_t) { return 0; }
int32_t Answer0With4(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

/** Selector 98: clears the byte its fourth argument points to. */
int32_t ClearByteRoutine98(intptr_t, intptr_t, intptr_t, uint8_t* flag, intptr_t)
{
    *flag = 0;
    return 0;
}

template <typename F>
HostRoutine AsRoutine(F* f)
{
    return reinterpret_cast<HostRoutine>(f);
}

std::array<HostRoutine, kHighestSelector + 1> BuildTable()
{
    std::array<HostRoutine, kHighestSelector + 1> table{};
    table[0] = Routine<&CProcessGroupInterface::Draw, false, Notify::From99>::Address();
    table[1] = Routine<&CProcessGroupInterface::MouseDown, true, Notify::Always>::Address();
    table[2] = Routine<&CProcessGroupInterface::KeyDown, true, Notify::Always>::Address();
    table[3] = Routine<&CProcessGroupInterface::DoIdle, true, Notify::Always>::Address();
    table[4] = Routine<&CProcessGroupInterface::Op8, true, Notify::Always>::Address();
    table[5] = Routine<&CProcessGroupInterface::GetTypeName, true, Notify::Always>::Address();
    table[6] = Routine<&CProcessGroupInterface::GetPlugInIds, true, Notify::Always>::Address();
    table[7] = Routine<&CProcessGroupInterface::SetSampleRate, true, Notify::Always>::Address();
    table[8] = Routine<&CProcessGroupInterface::ActivateView, true, Notify::Always>::Address();
    table[9] = Routine<&CProcessGroupInterface::DeactivateView, true, Notify::Always>::Address();
    table[10] = Routine<&CProcessGroupInterface::GetInputChannelCount, true, Notify::Always>::Address();
    table[12] = Routine<&CProcessGroupInterface::Op11, true, Notify::Always>::Address();
    table[15] = Routine<&CProcessGroupInterface::Op24, true, Notify::Always>::Address();
    table[16] = Routine<&CProcessGroupInterface::Op25, true, Notify::Always>::Address();
    table[17] = Routine<&CProcessGroupInterface::GetOutputChannelCount, true, Notify::Always>::Address();
    table[18] = Routine<&CProcessGroupInterface::Op27, true, Notify::Always>::Address();
    table[19] = Routine<&CProcessGroupInterface::OpenProcess, true, Notify::Always>::Address();
    table[20] = Routine<&CProcessGroupInterface::CloseProcess, true, Notify::Always>::Address();
    table[22] = Routine<&CProcessGroupInterface::GetProcessTypeCount, true, Notify::Always>::Address();
    table[23] = Routine<&CProcessGroupInterface::SetNumInputs, true, Notify::Always>::Address();
    table[24] = Routine<&CProcessGroupInterface::SetNumOutputs, true, Notify::Always>::Address();
    table[25] = Routine<&CProcessGroupInterface::Op12, true, Notify::Always>::Address();
    table[27] = Routine<&CProcessGroupInterface::IsInputConnected, true, Notify::Always>::Address();
    table[28] = Routine<&CProcessGroupInterface::IsOutputFree, true, Notify::Always>::Address();
    table[29] = Routine<&CProcessGroupInterface::IsOutputConnected, true, Notify::Always>::Address();
    table[30] = Routine<&CProcessGroupInterface::ConnectInput, true, Notify::Always>::Address();
    table[31] = Routine<&CProcessGroupInterface::ConnectOutput, true, Notify::Always>::Address();
    table[32] = Routine<&CProcessGroupInterface::DisconnectInput, true, Notify::Always>::Address();
    table[33] = Routine<&CProcessGroupInterface::DisconnectOutput, true, Notify::Always>::Address();
    table[35] = Routine<&CProcessGroupInterface::Op46, false, Notify::Always>::Address();
    table[36] = Routine<&CProcessGroupInterface::Op48, false, Notify::Always>::Address();
    table[37] = Routine<&CProcessGroupInterface::Op49, false, Notify::Always>::Address();
    table[39] = Routine<&CProcessGroupInterface::SetBypass, true, Notify::Always>::Address();
    table[40] = Routine<&CProcessGroupInterface::GetNumControls, false, Notify::Always>::Address();
    table[41] = Routine<&CProcessGroupInterface::IsControlAutomatable, false, Notify::Always>::Address();
    table[42] = Routine<&CProcessGroupInterface::GetControlStepCount, false, Notify::Always>::Address();
    table[44] = Routine<&CProcessGroupInterface::GetControlName, false, Notify::Always>::Address();
    table[45] = Routine<&CProcessGroupInterface::GetControlValue, false, Notify::Always>::Address();
    table[46] = Routine<&CProcessGroupInterface::SetControlValue, false, Notify::Always>::Address();
    table[47] = Routine<&CProcessGroupInterface::Op9, true, Notify::From99>::Address();
    table[48] = Routine<&CProcessGroupInterface::Op10, true, Notify::Always>::Address();
    table[49] = Routine<&CProcessGroupInterface::Op64, true, Notify::Always>::Address();
    table[50] = Routine<&CProcessGroupInterface::Op75, true, Notify::Always>::Address();
    table[51] = Routine<&CProcessGroupInterface::IsBypassed, true, Notify::Always>::Address();
    table[52] = Routine<&CProcessGroupInterface::Op76, true, Notify::Always>::Address();
    table[53] = Routine<&CProcessGroupInterface::GetNumMeters, false, Notify::Always>::Address();
    table[54] = Routine<&CProcessGroupInterface::GetMeterValue, false, Notify::Always>::Address();
    table[55] = Routine<&CProcessGroupInterface::Op82, false, Notify::Always>::Address();
    table[62] = Routine<&CProcessGroupInterface::GetNumChunks, false, Notify::Always>::Address();
    table[63] = Routine<&CProcessGroupInterface::GetChunkID, false, Notify::Always>::Address();
    table[64] = Routine<&CProcessGroupInterface::GetChunkName, false, Notify::Always>::Address();
    table[65] = Routine<&CProcessGroupInterface::GetChunkSize, false, Notify::Always>::Address();
    table[66] = Routine<&CProcessGroupInterface::GetChunk, false, Notify::Always>::Address();
    table[67] = Routine<&CProcessGroupInterface::SetChunk, false, Notify::Always>::Address();
    table[68] = Routine<&CProcessGroupInterface::CheckStemFormat, false, Notify::Always>::Address();
    table[69] = Routine<&CProcessGroupInterface::Op105, true, Notify::Always>::Address();
    table[70] = Routine<&CProcessGroupInterface::Op107, true, Notify::Always>::Address();
    table[71] = Routine<&CProcessGroupInterface::Op106, false, Notify::Always>::Address();
    table[72] = Routine<&CProcessGroupInterface::Op108, true, Notify::Always>::Address();
    table[75] = Routine<&CProcessGroupInterface::Op72, false, Notify::From100>::Address();
    table[79] = Routine<&CProcessGroupInterface::Op35, true, Notify::Always>::Address();
    table[80] = Routine<&CProcessGroupInterface::GetShortValue, true, Notify::Always>::Address();
    table[81] = Routine<&CProcessGroupInterface::AddToControlValue, true, Notify::Always>::Address();
    table[82] = Routine<&CProcessGroupInterface::Op127, true, Notify::Always>::Address();
    table[85] = Routine<&CProcessGroupInterface::GetInstanceNameID, true, Notify::Always>::Address();
    table[86] = Routine<&CProcessGroupInterface::GetControlNameID, true, Notify::Always>::Address();
    table[87] = Routine<&CProcessGroupInterface::GetViewProperty, true, Notify::Always>::Address();
    table[88] = Routine<&CProcessGroupInterface::IsControlContinuous, true, Notify::Always>::Address();
    table[89] = Routine<&CProcessGroupInterface::Op131, true, Notify::Always>::Address();
    table[90] = Routine<&CProcessGroupInterface::GetControlValueTextC, true, Notify::Always>::Address();
    table[91] = Routine<&CProcessGroupInterface::EnableProcessTypes, false, Notify::Always>::Address();
    table[92] = Routine<&CProcessGroupInterface::Op114, false, Notify::Always>::Address();
    table[93] = Routine<&CProcessGroupInterface::Gestalt, false, Notify::Always>::Address();
    table[94] = Routine<&CProcessGroupInterface::GetDefaultStreamFormat, false, Notify::Always>::Address();
    table[95] = Routine<&CProcessGroupInterface::CheckStreamFormat, false, Notify::Always>::Address();
    table[96] = Routine<&CProcessGroupInterface::Op119, false, Notify::Always>::Address();
    table[97] = Routine<&CProcessGroupInterface::Op120, false, Notify::Always>::Address();
    table[99] = Routine<&CProcessGroupInterface::CommitControlValue, true, Notify::Always>::Address();
    table[100] = Routine<&CProcessGroupInterface::AddToControlValueDirect, true, Notify::Always>::Address();
    table[101] = Routine<&CProcessGroupInterface::CopyOfflineConnectionWords, false, Notify::Always>::Address();
    table[102] = Routine<&CProcessGroupInterface::Op122, false, Notify::Always>::Address();
    table[103] = Routine<&CProcessGroupInterface::Op123, false, Notify::Always>::Address();
    table[104] = Routine<&CProcessGroupInterface::AddOfflineFrameCount, false, Notify::Always>::Address();
    table[105] = Routine<&CProcessGroupInterface::RenderBlock, false, Notify::From100>::Address();
    table[108] = Routine<&CProcessGroupInterface::Op116, false, Notify::Always>::Address();
    table[109] = Routine<&CProcessGroupInterface::GetControlDefaultValue, true, Notify::Always>::Address();
    table[110] = Routine<&CProcessGroupInterface::GetChangeCount, true, Notify::Always>::Address();
    table[111] = Routine<&CProcessGroupInterface::SetTimeCodeInfo, true, Notify::Always>::Address();
    table[120] = Routine<&CProcessGroupInterface::GetPageCount, false, Notify::Always>::Address();
    table[121] = Routine<&CProcessGroupInterface::GetPageTableEntry, false, Notify::Always>::Address();
    table[122] = Routine<&CProcessGroupInterface::Op141, true, Notify::Always>::Address();
    table[123] = Routine<&CProcessGroupInterface::Op142, true, Notify::Always>::Address();
    table[124] = Routine<&CProcessGroupInterface::Op143, true, Notify::Always>::Address();
    table[125] = Routine<&CProcessGroupInterface::Op16, true, Notify::Always>::Address();
    table[126] = Routine<&CProcessGroupInterface::GetControlHighlight, true, Notify::Always>::Address();
    table[127] = Routine<&CProcessGroupInterface::SetControlHighlight, true, Notify::Always>::Address();
    table[128] = Routine<&CProcessGroupInterface::CompareChunk, false, Notify::Always>::Address();
    table[129] = Routine<&CProcessGroupInterface::HasPageLayout, false, Notify::Always>::Address();
    table[130] = Routine<&CProcessGroupInterface::Op144, true, Notify::Always>::Address();
    table[131] = Routine<&CProcessGroupInterface::GetControlNameWithLimit, false, Notify::Always>::Address();
    table[132] = Routine<&CProcessGroupInterface::GetBypassControlIndex, false, Notify::Always>::Address();
    table[133] = Routine<&CProcessGroupInterface::Op77, true, Notify::Always>::Address();
    table[134] = Routine<&CProcessGroupInterface::Op78, true, Notify::Always>::Address();
    table[135] = Routine<&CProcessGroupInterface::QueryTypeFeature, true, Notify::Always>::Address();
    table[136] = Routine<&CProcessGroupInterface::Op47, false, Notify::Always>::Address();
    table[137] = Routine<&CProcessGroupInterface::GetStemFormats, true, Notify::Always>::Address();
    table[138] = Routine<&CProcessGroupInterface::FindMatchingEffectType, false, Notify::Always>::Address();
    table[139] = Routine<&CProcessGroupInterface::SetHostRecord, true, Notify::Always>::Address();
    table[140] = Routine<&CProcessGroupInterface::GetHostRecord, true, Notify::Always>::Address();
    table[141] = Routine<&CProcessGroupInterface::Op152, true, Notify::Always>::Address();
    table[142] = Routine<&CProcessGroupInterface::Op153, true, Notify::Always>::Address();
    table[143] = Routine<&CProcessGroupInterface::Op154, true, Notify::Always>::Address();
    table[144] = Routine<&CProcessGroupInterface::Op30, true, Notify::From100>::Address();
    table[145] = Routine<&CProcessGroupInterface::GetShortValueAsLong, true, Notify::Always>::Address();
    table[146] = Routine<&CProcessGroupInterface::GetMeterOrientation, true, Notify::Always>::Address();
    table[147] = Routine<&CProcessGroupInterface::GetNumMetersOfType, true, Notify::Always>::Address();
    table[148] = Routine<&CProcessGroupInterface::GetMeterIndexOfType, true, Notify::Always>::Address();
    table[149] = Routine<&CProcessGroupInterface::GetClip, true, Notify::Always>::Address();
    table[150] = Routine<&CProcessGroupInterface::ClearClips, true, Notify::Always>::Address();
    table[151] = Routine<&CProcessGroupInterface::Op155, true, Notify::Always>::Address();
    table[152] = Routine<&CProcessGroupInterface::Op156, true, Notify::Always>::Address();
    table[153] = Routine<&CProcessGroupInterface::Op157, true, Notify::Always>::Address();
    table[154] = Routine<&CProcessGroupInterface::Op158, true, Notify::Always>::Address();
    table[155] = Routine<&CProcessGroupInterface::Op159, true, Notify::Always>::Address();
    table[156] = Routine<&CProcessGroupInterface::Op139, true, Notify::Always>::Address();
    table[157] = Routine<&CProcessGroupInterface::Op160, true, Notify::Always>::Address();
    table[158] = Routine<&CProcessGroupInterface::GetAOSInfoCount, true, Notify::Always>::Address();
    table[159] = Routine<&CProcessGroupInterface::GetAOSInfo, true, Notify::Always>::Address();
    table[160] = Routine<&CProcessGroupInterface::Op88, true, Notify::Always>::Address();
    table[161] = Routine<&CProcessGroupInterface::Op89, true, Notify::Always>::Address();
    table[162] = Routine<&CProcessGroupInterface::Op90, true, Notify::Always>::Address();
    table[163] = Routine<&CProcessGroupInterface::Op91, true, Notify::Always>::Address();
    table[164] = Routine<&CProcessGroupInterface::Op92, true, Notify::Always>::Address();
    table[165] = Routine<&CProcessGroupInterface::Op100, true, Notify::Always>::Address();
    table[166] = Routine<&CProcessGroupInterface::Op70, true, Notify::Always>::Address();
    table[167] = Routine<&CProcessGroupInterface::Op71, true, Notify::Always>::Address();
    table[168] = Routine<&CProcessGroupInterface::Op163, true, Notify::Always>::Address();
    table[169] = Routine<&CProcessGroupInterface::Op164, true, Notify::Always>::Address();
    table[170] = Routine<&CProcessGroupInterface::Op165, true, Notify::Always>::Address();
    table[171] = Routine<&CProcessGroupInterface::Op101, true, Notify::Always>::Address();
    table[172] = Routine<&CProcessGroupInterface::GetAggregateUnknown, true, Notify::Always>::Address();
    table[173] = Routine<&CProcessGroupInterface::Op166, true, Notify::Always>::Address();
    table[14] = AsRoutine(&SetHostCallbackRoutine);
    table[38] = AsRoutine(&StoreHostContextRoutine);
    table[59] = AsRoutine(&ReorderedRoutine59);
    table[73] = AsRoutine(&ValueRoutine<&CProcessGroupInterface::Op65>);
    table[74] = AsRoutine(&ValueRoutine<&CProcessGroupInterface::Op66>);
    for (uint32_t s : {56u, 57u, 58u, 77u, 83u})
        table[s] = AsRoutine(&Answer0With1);
    for (uint32_t s : {76u, 78u, 84u})
        table[s] = AsRoutine(&Answer0With2);
    for (uint32_t s : {112u, 115u, 118u, 119u})
        table[s] = AsRoutine(&Answer0With3);
    for (uint32_t s : {43u, 113u, 114u, 116u, 117u})
        table[s] = AsRoutine(&Answer0With4);
    table[98] = AsRoutine(&ClearByteRoutine98);
    return table;
}

const std::array<HostRoutine, kHighestSelector + 1> kTable = BuildTable();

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
