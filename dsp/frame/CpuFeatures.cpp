#include "CpuFeatures.h"

#include <atomic>

namespace {

std::atomic<bool> g_wideAllowed{true};

bool DetectWide() noexcept
{
#if KG_HAVE_WIDE_TARGET
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// Checked when the library loads, so that no call from the audio thread
// meets a first-use guard.
const bool g_hasWide = DetectWide();

} // namespace

bool CpuFeatures::HasWide() noexcept
{
    return g_hasWide;
}

bool CpuFeatures::UseWide() noexcept
{
    return g_wideAllowed.load(std::memory_order_relaxed) && HasWide();
}

void CpuFeatures::SetWideAllowed(bool allowed) noexcept
{
    g_wideAllowed.store(allowed, std::memory_order_relaxed);
}
