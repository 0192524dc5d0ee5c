#pragma once
// Denormal (subnormal) floats make x86 arithmetic many times slower; a
// decaying filter or reverb tail produces them for seconds. An audio thread
// therefore has the SSE unit flush denormal results to zero (FTZ) and read
// denormal inputs as zero (DAZ).
#include <pmmintrin.h>
#include <xmmintrin.h>

namespace kg::platform {

/** The MXCSR bits that keep denormals out of the arithmetic. */
inline constexpr unsigned kDenormalsOffBits = _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON;

/** Sets flush-to-zero and denormals-are-zero on the calling thread for the
 *  rest of its life: for the thread-init callback of an audio thread. */
inline void DisableDenormalsOnThisThread() noexcept
{
    _mm_setcsr(_mm_getcsr() | kDenormalsOffBits);
}

} // namespace kg::platform
