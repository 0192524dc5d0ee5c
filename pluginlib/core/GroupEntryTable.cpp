/*
 * Builds the table, indexed by selector, of routines the host calls. Each routine fetches the
 * effect group, wraps one CProcessGroupInterface member call in an SGenFuncRetLong and runs it
 * through InvokeGroupFunc. InvokeGroupFunc takes the host lock around the call depending on the
 * notify level. The Entry column of each host operation picks the wrapper shape: direct,
 * value-producing, reordered, callback, context, answer-0 or clear-flag. The table is built once
 * during static initialization and exposed through LookupHostRoutine and the exported descriptor
 * function.
 */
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

// Always and any unknown mode always notify. From99 and From100 notify only at or above their
// level.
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

// The partial specialization deduces the member's return and argument types, so Call has exactly
// the host-facing parameters.
template <typename R, typename... Args, R (CProcessGroupInterface::*Member)(Args...), bool Guard, Notify Mode>
struct Routine<Member, Guard, Mode> {
    static int32_t Call(Args... args)
    {
        CProcessGroupInterface* group = GetEffectGroup();
        if (group == nullptr)
            return kNoGroup;
        SGroupFunc<R, Args...> call(group, Member, args...);
        // The group's answer is returned unchanged. Unlike CallbackRoutine, this does not force it
        // to 0.
        return InvokeGroupFunc(call, Guard, ShouldNotify(Mode));
    }
    static HostRoutine Address() { return reinterpret_cast<HostRoutine>(&Call); }
};

/** Stores the host callback procedure; answers 0 whatever the group said. */
template <auto Member, bool Guard, Notify Mode>
int32_t CallbackRoutine(HostCallbackProc proc)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    SGroupFunc<int32_t, HostCallbackProc> call(group, Member, proc);
    InvokeGroupFunc(call, Guard, ShouldNotify(Mode));
    return 0;
}

/** Keeps the host's context pointer in the group. */
template <auto Member, bool Guard, Notify Mode>
int32_t ContextRoutine(void* context)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    struct Store final : SGenFuncRetLong {
        CProcessGroupInterface* group;
        void* context;
        int32_t operator()() override { return (group->*Member)(context); }
    } call;
    call.group = group;
    call.context = context;
    return InvokeGroupFunc(call, Guard, ShouldNotify(Mode));
}

/** Answers a pointer-sized value produced by the group (0 when the call
 *  fails). */
template <intptr_t (CProcessGroupInterface::*Member)(uint32_t, int32_t, int32_t), bool Guard, Notify Mode>
intptr_t ValueRoutine(uint32_t typeId, int32_t instance, int32_t value)
{
    CProcessGroupInterface* group = GetEffectGroup();
    // Returns 0 rather than kNoGroup, because the answer here is a value and not a status.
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
    // A failing call gives 0 even if the functor had already written a value.
    return InvokeGroupFunc(call, Guard, ShouldNotify(Mode)) == 0 ? produced : 0;
}

/** The group operation takes the host's first argument third. */
template <auto Member, bool Guard, Notify Mode>
int32_t ReorderedRoutine(int32_t first, uint32_t second, int32_t third, int32_t fourth, int16_t* fifth)
{
    CProcessGroupInterface* group = GetEffectGroup();
    if (group == nullptr)
        return kNoGroup;
    // The host's arguments (first, second, third, fourth, fifth) reach the group as (second,
    // third, first, fourth, fifth).
    SGroupFunc<int32_t, uint32_t, int32_t, int32_t, int32_t, int16_t*> call(group, Member, second, third, first, fourth,
                                                                            fifth);
    return InvokeGroupFunc(call, Guard, ShouldNotify(Mode));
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
    // Value-initialized, so every selector without an entry stays null and later looks up as null.
    std::array<HostRoutine, kHighestSelector + 1> routines{};
    HostRoutine& operator[](HostSelector selector) { return routines[SelectorNumber(selector)]; }
};

#define KG_ENTRY_Routine(Name, Guard, Mode, Params) Routine<&Group::Name, Guard, Notify::Mode>::Address()
#define KG_ENTRY_Value(Name, Guard, Mode, Params) AsRoutine(&ValueRoutine<&Group::Name, Guard, Notify::Mode>)
#define KG_ENTRY_Reordered(Name, Guard, Mode, Params) AsRoutine(&ReorderedRoutine<&Group::Name, Guard, Notify::Mode>)
#define KG_ENTRY_Callback(Name, Guard, Mode, Params) AsRoutine(&CallbackRoutine<&Group::Name, Guard, Notify::Mode>)
#define KG_ENTRY_Context(Name, Guard, Mode, Params) AsRoutine(&ContextRoutine<&Group::Name, Guard, Notify::Mode>)
// The unary plus turns the captureless lambda into a plain function pointer with the operation's
// own parameters.
#define KG_ENTRY_Answer0(Name, Guard, Mode, Params) AsRoutine(+[] Params -> int32_t { return 0; })
#define KG_ENTRY_ClearFlag(Name, Guard, Mode, Params) AsRoutine(&ClearFlagRoutine)

RoutineTable BuildTable()
{
    using Group = CProcessGroupInterface;
    RoutineTable table;
#define KG_ENTRY(Name, Selector, Group, Type, Process, Entry, Guard, Notify, Chain, Default, Result, Params, Args)              \
    table[HostSelector::Name] = KG_ENTRY_##Entry(Name, Guard, Notify, Params);
    KG_HOST_OPERATIONS(KG_ENTRY)
#undef KG_ENTRY
    return table;
}

// Built once during static initialization. Each lookup only reads this array.
const std::array<HostRoutine, kHighestSelector + 1> kTable = BuildTable().routines;

} // namespace

int32_t InvokeGroupFunc(SGenFuncRetLong& call, bool guard, bool notify) noexcept
{
    CProcessGroupInterface* group = GetEffectGroup();
    // The lock is taken only when notify is set and the level is non-zero. The same test runs
    // after the call to decide the release. Callers check the group for null before this point.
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
    // Out-of-range selectors give null instead of indexing past the array.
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
