#pragma once
#include <cstdint>

/** The plug-in library's one exception: a host error code. Every boundary
 *  with the host turns it back into that code (GuardedGroupCall). */
class CDAEError {
public:
    /** Carries a host code (16-bit codes are widened). */
    explicit CDAEError(int32_t code) noexcept : errorCode(code) { }
    CDAEError(const CDAEError&) noexcept = default;
    CDAEError& operator=(const CDAEError&) noexcept = default;
    virtual ~CDAEError();

    /** The code carried. */
    int32_t ErrorCode() const noexcept { return errorCode; }

private:
    int32_t errorCode;
};
