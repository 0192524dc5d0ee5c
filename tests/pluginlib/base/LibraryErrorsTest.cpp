/*
 * Checks how library errors become numeric codes. GuardedCall runs a callable and returns either
 * its result or the code of the exception that escaped it. CodeOf wraps a void function so the
 * throw helpers can be checked from one table. Other tests cover pending host errors, handle
 * validation, the RAII holders for handles, host objects and host state, and the floating-point
 * underflow trap switches. Tests that touch HostScript reset it before and after.
 */
#include "CDAEError.h"
#include "HandleDisposer.h"
#include "HandleLock.h"
#include "HostCallGuard.h"
#include "HostStateSaver.h"
#include "HostStateSwitch.h"
#include "LibraryErrors.h"
#include "NewHostObjectHolder.h"
#include "hostlibs/HostScript.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using kg::hostlibs::HostScript;

namespace {

// Returns 0 when f returns normally, otherwise the code of what it threw.
int32_t CodeOf(void (*f)())
{
    return GuardedCall([f] {
        f();
        return 0;
    });
}

// std::bad_alloc becomes -9006. std::out_of_range and non-standard throws such as an int fall back
// to -7401. CDAEError and ThrowIfError keep their own codes.
TEST(ErrorBoundary, TurnsEveryExceptionIntoItsCode)
{
    EXPECT_EQ(GuardedCall([] { return 17; }), 17);
    EXPECT_EQ(CodeOf([] { throw std::bad_alloc(); }), -9006);
    EXPECT_EQ(CodeOf([] {
                  std::vector<int> v(1);
                  (void)v.at(5);
              }),
              -7401);
    EXPECT_EQ(CodeOf([] { throw 3; }), -7401);
    EXPECT_EQ(CodeOf([] { throw CDAEError(-7125); }), -7125);
    EXPECT_EQ(CodeOf([] { ThrowIfError(-34); }), -34);
}

struct HelperCase {
    const char* name;
    void (*call)();
    int32_t code; // 0: returns normally
};

TEST(ThrowHelpers, ThrowTheirCodes)
{
    static int object;
    // ThrowOSError throws nothing for 0. It maps 5 and 2 to library codes and passes 120 through
    // unchanged.
    const HelperCase cases[] = {
        {"false", [] { ThrowIfFalse(false); }, -7400},
        {"true", [] { ThrowIfFalse(true); }, 0},
        {"null", [] { ThrowIfNull(nullptr); }, -7053},
        {"non-null", [] { ThrowIfNull(&object); }, 0},
        {"null handle", [] { ThrowIfNullHandle(0); }, -7053},
        {"error 0", [] { ThrowIfError(0); }, 0},
        {"error -34", [] { ThrowIfError(-34); }, -34},
        {"long", [] { ThrowIfErrorLong(-100000); }, -100000},
        {"os 0", [] { ThrowOSError(0); }, 0},
        {"os 5", [] { ThrowOSError(5); }, -9195},
        {"os 2", [] { ThrowOSError(2); }, -9198},
        {"os 120", [] { ThrowOSError(120); }, 120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeOf(c.call), c.code) << c.name;
}

TEST(ThrowHelpers, PendingHostErrors)
{
    HostScript::Reset();
    EXPECT_EQ(CodeOf(ThrowIfHostErrorA), 0);
    // ThrowIfHostErrorA reports the first pending error and ThrowIfHostErrorB the second.
    HostScript::SetPendingErrors(-108, -39);
    EXPECT_EQ(CodeOf(ThrowIfHostErrorA), -108);
    EXPECT_EQ(CodeOf(ThrowIfHostErrorB), -39);
    HostScript::Reset();
}

TEST(ErrorCopy, KeepsTheCode)
{
    CDAEError a(-7300);
    CDAEError b(a);
    EXPECT_EQ(b.ErrorCode(), -7300);
}

// Null and odd addresses are rejected. Each rejection writes a debugger text, so the two failures
// leave exactly two texts.
TEST(IsValidHandleCheck, RejectsOddAndNullAndSaysSo)
{
    HostScript::Reset();
    digiext::Handle h = digiext::NewHandle(4);
    EXPECT_TRUE(IsValidHandle(h));
    EXPECT_FALSE(IsValidHandle(nullptr));
    EXPECT_FALSE(IsValidHandle(reinterpret_cast<char**>(uintptr_t(h) | 1)));
    ASSERT_EQ(HostScript::DebuggerTexts().size(), 2u);
    EXPECT_EQ(HostScript::DebuggerTexts()[0].rfind("IsValidHandle bad handle:", 0), 0u);
    digiext::DisposeHandle(h);
    HostScript::Reset();
}

TEST(Holders, AcquireAndRelease)
{
    HostScript::Reset();
    // Each holder must give back what it took, so the live handle count returns to its starting
    // value after each scope. A disposer built on null is allowed.
    const int before = HostScript::LiveHandles();
    {
        HandleDisposer owner(digiext::NewHandle(8));
        HandleLock lock(owner.Get());
        ASSERT_NE(lock.Data(), nullptr);
        lock.Data()[7] = 1;
        HandleDisposer none(nullptr);
    }
    EXPECT_EQ(HostScript::LiveHandles(), before);
    {
        NewHostObjectHolder holder;
        EXPECT_NE(holder.Get(), nullptr);
    }
    EXPECT_EQ(HostScript::LiveHandles(), before);
    // When the host refuses, the holder and the state switch throw from their constructors,
    // reported as -7401.
    HostScript::SetHostObjectsFail(true);
    EXPECT_EQ(GuardedCall([] {
                  NewHostObjectHolder holder;
                  return 0;
              }),
              -7401);
    HostScript::SetHostStateSwitchFails(true);
    EXPECT_EQ(GuardedCall([] {
                  HostStateSwitch s(3);
                  return 0;
              }),
              -7401);
    HostScript::Reset();
    {
        HostStateSaver saver;
        HostStateSwitch s(5);
    }
    // A guard built with 0 and true is inactive, while one built with 7 and false is active.
    HostCallGuard guard(0, true);
    EXPECT_FALSE(guard.IsActive());
    EXPECT_TRUE(HostCallGuard(7, false).IsActive());
}

// Disabling sets both bits of 0x80002, and enabling clears only those bits, leaving every other
// bit as it was. Disabling again returns the same word as the first time.
TEST(FloatingPointTraps, EnableClearsOnlyUnderflowAndDenormalMasks)
{
    const uint32_t off = DisableFPUnderflowTraps();
    EXPECT_EQ(off & 0x80002u, 0x80002u);
    const uint32_t on = EnableFPUnderflowTraps();
    EXPECT_EQ(on & 0x80002u, 0u);
    EXPECT_EQ(on & ~0x80002u, off & ~0x80002u);
    EXPECT_EQ(DisableFPUnderflowTraps(), off);
    EXPECT_TRUE(FPUnderflowTrapsAvailable());
}

} // namespace
