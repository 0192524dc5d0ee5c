#pragma once
#include <cstdint>
#include <tuple>
#include <utility>

#include "CProcessGroupInterface.h"
#include "HostSelector.h"
#include "LibraryErrors.h"

/** Base of the function objects that carry one host call to the effect group;
 *  the error boundary runs them. */
struct SGenFuncRetLong : GroupCall {
    virtual ~SGenFuncRetLong() = default;
    /** Performs the call. */
    virtual int32_t operator()() = 0;
    int32_t Run() override { return (*this)(); }
};

/** A member operation of the group interface with its stored arguments; the
 *  call operator runs it on the library's effect group. */
template <typename R, typename... Args>
struct SGroupFunc final : SGenFuncRetLong {
    using Member = R (CProcessGroupInterface::*)(Args...);
    SGroupFunc(CProcessGroupInterface* groupIn, Member memberIn, Args... args)
        : group(groupIn), member(memberIn), values(args...)
    {
    }
    int32_t operator()() override
    {
        return static_cast<int32_t>(std::apply([this](Args... a) { return (group->*member)(a...); }, values));
    }
    CProcessGroupInterface* group;
    Member member;
    std::tuple<Args...> values;
};

/** Function objects of one to six arguments, as the host's calls need them. */
template <typename A>
using S1ArgGroupFunc = SGroupFunc<int32_t, A>;
template <typename A, typename B>
using S2ArgGroupFunc = SGroupFunc<int32_t, A, B>;
template <typename A, typename B, typename C>
using S3ArgGroupFunc = SGroupFunc<int32_t, A, B, C>;
using S0ArgGroupFunc = SGroupFunc<int32_t>;

/** Runs a call with the optional call guard and the host-lock bracket. */
int32_t InvokeGroupFunc(SGenFuncRetLong& call, bool guard, bool notify) noexcept;

/** A routine address handed to the host. */
using HostRoutine = void (*)();

/** The routine of a selector (null for a selector without one). */
HostRoutine LookupHostRoutine(uint32_t selector);
