#pragma once

/** Code for the wider x86-64 instruction sets (AVX2 with fused multiply-add)
 *  next to the baseline code every x86-64 runs. A hot loop is compiled twice:
 *  once plain and once in a function marked `KG_WIDE_TARGET`; the block path
 *  picks the wide one only when `CpuFeatures::UseWide` says so.
 *
 *  The wide form rounds differently (a * b + c in one step), so its output
 *  differs from the baseline's by rounding only.
 *
 *  Threads: `UseWide` may be called from any thread, the audio thread
 *  included (one relaxed atomic load). `SetWideAllowed` is for tests and
 *  benchmarks; it takes effect from the next block. */
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KG_HAVE_WIDE_TARGET 1
// ISA flags only (not "arch="): the compiler then inlines the plain inline
// helpers the loops call into the wide functions.
#define KG_WIDE_TARGET __attribute__((target("avx2,fma")))
#else
#define KG_HAVE_WIDE_TARGET 0
#define KG_WIDE_TARGET
#endif

class CpuFeatures {
public:
    /** Whether this processor runs the wide code (checked once). */
    static bool HasWide() noexcept;
    /** Whether the block path takes the wide code: the processor has it and
     *  it is allowed. */
    static bool UseWide() noexcept;
    /** Allows or forbids the wide code (allowed at start), so that the
     *  baseline path can be run and compared on any machine. */
    static void SetWideAllowed(bool allowed) noexcept;
};
