/*
 * Turns failed conditions into CDAEError throws, and turns any exception back into a library error
 * code at the request boundary. GuardedGroupCall runs a request and maps whatever escapes through
 * CurrentExceptionCode. This file also checks host handles and sets the SSE denormal and underflow
 * exception masks.
 */
#include "LibraryErrors.h"

#include "hostlibs/DigiExt.h"

#include <cstdio>
#include <new>
#include <xmmintrin.h>

void ThrowIfFalse(bool condition)
{
    if (!condition)
        throw CDAEError(LibraryError::kConsistency);
}

void ThrowIfNull(const void* pointer)
{
    if (pointer == nullptr)
        throw CDAEError(LibraryError::kNullObject);
}

void ThrowIfNullHandle(intptr_t handle)
{
    if (handle == 0)
        throw CDAEError(LibraryError::kNullObject);
}

void ThrowIfError(int16_t result)
{
    if (result != 0)
        throw CDAEError(result);
}

void ThrowIfErrorLong(int32_t result)
{
    if (result != 0)
        throw CDAEError(result);
}

void ThrowIfHostErrorA()
{
    ThrowIfError(digiext::PendingErrorA());
}

void ThrowIfHostErrorB()
{
    ThrowIfError(digiext::PendingErrorB());
}

void ThrowOSError(int16_t error)
{
    if (error == 0)
        return;
    int32_t code = error;
    // Only codes below 100 are shifted into the library range, so 5 becomes -9195 and -43 becomes
    // -9243, while 100 and above pass through unchanged.
    if (code < 100)
        code += LibraryError::kOSErrorBase;
    throw CDAEError(code);
}

int32_t CurrentExceptionCode() noexcept
{
    try {
        // A bare throw rethrows the exception being handled, so this must run inside a catch;
        // outside one, std::terminate is called.
        throw;
    } catch (const std::bad_alloc&) {
        return LibraryError::kOutOfMemory;
    } catch (const CDAEError& e) {
        return e.ErrorCode();
    } catch (...) {
        return LibraryError::kOther;
    }
}

int32_t GuardedGroupCall(GroupCall& call) noexcept
{
    try {
        return call.Run();
    } catch (...) {
        return CurrentExceptionCode();
    }
}

bool IsValidHandle(char** handle)
{
    const auto value = reinterpret_cast<uintptr_t>(handle);
    if (value != 0 && (value & 1) == 0) {
        const auto master = reinterpret_cast<uintptr_t>(*handle);
        if (master != 0 && (master & 1) == 0)
            return true;
    }
    char text[64];
    std::snprintf(text, sizeof text, "IsValidHandle bad handle:%lld", static_cast<long long>(value));
    digiext::DebuggerText(text);
    return false;
}

namespace {

// MXCSR mask bits and the exception-mask word they are reported in.
constexpr uint32_t kMxcsrMasks[6] = {0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};
// kWordBits[i] is the report bit for kMxcsrMasks[i]; for example, the 0x800 underflow mask is
// reported as 0x2.
constexpr uint32_t kWordBits[6] = {0x10, 0x80000, 0x8, 0x4, 0x2, 0x1};
constexpr uint32_t kTrapMxcsr = 0x100 | 0x800; // denormal, underflow

uint32_t MaskWord(uint32_t mxcsr)
{
    uint32_t word = 0;
    for (int i = 0; i < 6; ++i)
        if (mxcsr & kMxcsrMasks[i])
            word |= kWordBits[i];
    return word;
}

} // namespace

uint32_t EnableFPUnderflowTraps()
{
    // Clearing a mask bit unmasks that exception, so denormal and underflow results then trap; the
    // other MXCSR bits keep their values.
    const uint32_t mxcsr = _mm_getcsr() & ~kTrapMxcsr;
    _mm_setcsr(mxcsr);
    return MaskWord(mxcsr);
}

uint32_t DisableFPUnderflowTraps()
{
    const uint32_t mxcsr = _mm_getcsr() | kTrapMxcsr;
    _mm_setcsr(mxcsr);
    return MaskWord(mxcsr);
}

bool FPUnderflowTrapsAvailable()
{
    return true;
}
