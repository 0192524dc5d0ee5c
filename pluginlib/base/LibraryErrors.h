#pragma once
// Throw helpers, the error boundary and small checks of the plug-in library.
// Any thread; they keep no state.
#include "CDAEError.h"
#include "LibraryErrorCodes.h"

#include <cstdint>
#include <utility>

/** Throws CDAEError -7400 when a consistency condition does not hold. */
void ThrowIfFalse(bool condition);
/** Throws CDAEError -7053 for a null pointer. */
void ThrowIfNull(const void* pointer);
/** Throws CDAEError -7053 for a zero handle value. */
void ThrowIfNullHandle(intptr_t handle);
/** Throws CDAEError with a non-zero 16-bit host result, widened. */
void ThrowIfError(int16_t result);
/** Throws CDAEError with a non-zero 32-bit result. */
void ThrowIfErrorLong(int32_t result);
/** Throws the host layer's first / second pending error code when non-zero. */
void ThrowIfHostErrorA();
void ThrowIfHostErrorB();
/** Throws an operating-system error: nothing for 0; a value below 100 becomes
 *  value - 9200; values of 100 and more are thrown as they are. */
void ThrowOSError(int16_t error);

/** One host request run at the error boundary. */
class GroupCall {
public:
    /** Performs the request and answers its host result. */
    virtual int32_t Run() = 0;

protected:
    ~GroupCall() = default;
};

/** The error boundary: runs a request and answers its result; an exception
 *  becomes -9006 (std::bad_alloc), the carried code (CDAEError) or -7401
 *  (anything else). Nothing escapes. */
int32_t GuardedGroupCall(GroupCall& call) noexcept;

/** GuardedGroupCall for a callable answering an int32_t. */
template <class F>
int32_t GuardedCall(F&& function) noexcept
{
    struct Call final : GroupCall {
        explicit Call(F& f) : f(f) { }
        int32_t Run() override { return int32_t(f()); }
        F& f;
    } call(function);
    return GuardedGroupCall(call);
}

/** Runs a callable answering an int32_t; any exception, whatever it
 *  carries, is answered as -7401. For the faces the host calls directly
 *  whose every failure is one code. */
template <class F>
int32_t AnswerOtherOnFailure(F&& function) noexcept
{
    try {
        return function();
    } catch (...) {
        return LibraryError::kOther;
    }
}

/** The error code of the exception being handled (call inside a catch). */
int32_t CurrentExceptionCode() noexcept;

/** Whether a host block is usable: non-null and even, with a non-null, even
 *  master pointer; otherwise a debugger text names it and the answer is
 *  false. */
bool IsValidHandle(char** handle);

/** Floating-point traps: clear (Enable) or set (Disable) the underflow and
 *  denormal exception masks of the calling thread, keeping the other mask
 *  bits; each answers the new exception-mask word (bit values 0x2 underflow,
 *  0x80000 denormal, 0x1 inexact, 0x4 overflow, 0x8 zero divide, 0x10
 *  invalid; a set bit means masked). [any thread, for itself] */
uint32_t EnableFPUnderflowTraps();
uint32_t DisableFPUnderflowTraps();
/** Whether the trap helpers work here: always true. */
bool FPUnderflowTrapsAvailable();
